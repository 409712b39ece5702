# Symbol placement with quiet zones in both windows (offscreen widget tests),
# read back from the canvas pixels and with zxing-cpp.
if(NOT TARGET ZXing::ZXing)  # the package cannot be loaded twice in one directory
  find_package(ZXing REQUIRED)
endif()

quobix_add_qtest(window_quiet_zone_test
  SOURCES window_quiet_zone_test.cpp symbol_placement.h main_window_test_support.h batch_window_support.h
  LIBRARIES quobix_ui ZXing::ZXing)
