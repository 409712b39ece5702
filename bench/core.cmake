# Encoder and batch-file loading (core, no Qt).
quobix_add_benchmark(core_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
