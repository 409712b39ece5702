# Start-up to the first painted window and peak memory, the program against a
# minimal Qt Widgets program. Each probe is a real program with
# first_paint_probe.cpp linked in; the program's probe is its own main and
# start-up routine, unchanged.
if(NOT TARGET quobix_ui)
  return()
endif()

add_executable(startup_probe_program ${PROJECT_SOURCE_DIR}/ui/main.cpp ${CMAKE_CURRENT_LIST_DIR}/first_paint_probe.cpp)
target_link_libraries(startup_probe_program PRIVATE quobix_ui)
quobix_strict(startup_probe_program)

add_executable(startup_probe_minimal ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/first_paint_probe.cpp)
target_link_libraries(startup_probe_minimal PRIVATE Qt6::Widgets)
quobix_strict(startup_probe_minimal)

# For context: the same window plus one label of Chinese text.
add_executable(startup_probe_minimal_text ${CMAKE_CURRENT_LIST_DIR}/minimal_text_window.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/first_paint_probe.cpp)
target_link_libraries(startup_probe_minimal_text PRIVATE Qt6::Widgets)
quobix_strict(startup_probe_minimal_text)

quobix_add_benchmark(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_compile_definitions(startup_bench PRIVATE QUOBIX_PROGRAM_PROBE="$<TARGET_FILE:startup_probe_program>"
                                                 QUOBIX_MINIMAL_PROBE="$<TARGET_FILE:startup_probe_minimal>"
                                                 QUOBIX_MINIMAL_TEXT_PROBE="$<TARGET_FILE:startup_probe_minimal_text>")
add_dependencies(startup_bench startup_probe_program startup_probe_minimal startup_probe_minimal_text)
