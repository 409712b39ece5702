# Batch window (offscreen widget tests): the window's services are replaced
# by fakes, and what the canvas shows is read back with zxing-cpp.
if(NOT TARGET ZXing::ZXing)  # the package cannot be loaded twice in one directory
  find_package(ZXing REQUIRED)
endif()

quobix_add_qtest(batch_window_navigation_test
  SOURCES batch_window_navigation_test.cpp batch_window_support.h
  LIBRARIES quobix_ui ZXing::ZXing)

quobix_add_qtest(batch_window_lifecycle_test
  SOURCES batch_window_lifecycle_test.cpp batch_window_support.h
  LIBRARIES quobix_ui ZXing::ZXing)

quobix_add_qtest(batch_window_layout_test
  SOURCES batch_window_layout_test.cpp batch_window_support.h
  LIBRARIES quobix_ui ZXing::ZXing)

quobix_add_qtest(batch_window_files_test
  SOURCES batch_window_files_test.cpp batch_window_support.h
  LIBRARIES quobix_ui ZXing::ZXing)

# The accessible names of both windows' canvases.
quobix_add_qtest(canvas_accessible_name_test
  SOURCES canvas_accessible_name_test.cpp batch_window_support.h main_window_test_support.h
  LIBRARIES quobix_ui ZXing::ZXing)
