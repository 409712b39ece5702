# Every barcode of the real program scans off a screenshot of its window
# under openbox, xfwm4 and metacity, on a white and on a black desktop, with
# zbarimg and ZXingReader. About 90 s.
foreach(tool openbox xfwm4 metacity dbus-daemon dbus-send xsetroot xwininfo zbarimg ZXingReader)
  string(MAKE_C_IDENTIFIER "QUOBIX_${tool}" variable)
  find_program(${variable} ${tool} REQUIRED)
endforeach()
quobix_add_e2e(e2e_window_manager_scan window_manager_scan.sh)
set_tests_properties(e2e_window_manager_scan PROPERTIES TIMEOUT 420)
