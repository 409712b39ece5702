# Hot key answers on an Xvfb of the benchmark's own: a typed-data press to its
# arrival in the focused window, an operator's press to feedback. Built with
# the X11 backend and its test drivers only.
if(NOT TARGET quobix_hotkey_xdrivers)
  return()
endif()
quobix_add_benchmark(hotkey_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hotkey_bench.cpp
  LIBRARIES quobix_hotkey quobix_hotkey_xdrivers Qt6::Widgets)
