# The main window of the real program, typed into with xdotool and read back
# from a screenshot.
quobix_add_e2e(e2e_main_window main_window.sh)
