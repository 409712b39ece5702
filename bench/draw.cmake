# drawBarcode on the main window's canvas, painting included (offscreen).
quobix_add_benchmark(draw_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/draw_bench.cpp LIBRARIES quobix_render)
