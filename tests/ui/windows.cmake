# The main window and start-up on Qt's offscreen platform: driven through the
# edit box as a user types, read back from the canvas pixels and with
# zxing-cpp's Code 128 reader.
if(NOT TARGET ZXing::ZXing)  # ZXing's package cannot be loaded twice in one directory
  find_package(ZXing REQUIRED)
endif()

foreach(test main_window_live_test main_window_layout_test main_window_lifecycle_test main_window_dark_theme_test)
  quobix_add_qtest(${test}
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${test}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/main_window_test_support.h
    LIBRARIES quobix_ui ZXing::ZXing
  )
  target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endforeach()

# Qt's own texts in the boxes and the file dialog, in Chinese.
quobix_add_qtest(qt_texts_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qt_texts_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/main_window_test_support.h
  LIBRARIES quobix_ui ZXing::ZXing
)
target_include_directories(qt_texts_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
