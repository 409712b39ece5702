# Where the windows place a symbol to keep its quiet zones (core, no Qt).
quobix_add_gtest(render_quiet_zone_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/quiet_zone_test.cpp)
