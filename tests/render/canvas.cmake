# The canvas widget and the drawing routine on Qt's offscreen platform.
# Every barcode drawn is also read back with zxing-cpp's Code 128 reader.
find_package(ZXing REQUIRED)

foreach(test canvas_surface_test canvas_draw_barcode_test canvas_scan_test canvas_hidpi_test)
  quobix_add_qtest(${test}
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${test}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/canvas_test_support.h
    LIBRARIES quobix_render ZXing::ZXing
  )
  target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endforeach()
