# Hot key bookkeeping and keyboard facts, no display needed.
quobix_add_gtest(hotkey_registry_test SOURCES hotkey_registry_test.cpp LIBRARIES quobix_hotkey_registry)
# Typed data or the operator's press, decided without a display.
quobix_add_gtest(hotkey_typing_test SOURCES hotkey_typing_test.cpp LIBRARIES quobix_hotkey_registry)

# The shared part of the facility (ids, target, dispatch) over a fake
# backend of the test's own.
quobix_add_qtest(hotkey_shared_test
  SOURCES hotkey_shared_test.cpp ${PROJECT_SOURCE_DIR}/ui/hotkey.cpp ${PROJECT_SOURCE_DIR}/ui/feedback_label.h
  LIBRARIES quobix_hotkey_registry)

# No X11 connection: every key is refused.
quobix_add_qtest(hotkey_offscreen_test SOURCES hotkey_offscreen_test.cpp LIBRARIES quobix_hotkey)

# The X11 backend against a real X server: the test starts an Xvfb of its own
# and presses keys with xdotool while another X client has the focus.
get_target_property(quobix_hotkey_backend_of_build quobix_hotkey QUOBIX_HOTKEY_BACKEND)
if(quobix_hotkey_backend_of_build STREQUAL "x11")
  find_package(X11 REQUIRED)
  add_executable(hotkey_focus_client hotkey_focus_client.cpp)
  target_link_libraries(hotkey_focus_client PRIVATE Qt6::Widgets Qt6::Test)
  quobix_strict(hotkey_focus_client)

  add_executable(hotkey_grab_client hotkey_grab_client.cpp)
  target_link_libraries(hotkey_grab_client PRIVATE X11::xcb X11::xcb_keysyms)
  quobix_strict(hotkey_grab_client)

  # Keyboards of their own and a recording window, through X Input 2 and
  # XTEST; shared with the benchmarks.
  add_library(quobix_hotkey_xdrivers STATIC hotkey_xvfb.cpp hotkey_xinput.cpp)
  target_include_directories(quobix_hotkey_xdrivers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(quobix_hotkey_xdrivers PUBLIC X11::X11 X11::Xi X11::Xtst)
  quobix_strict(quobix_hotkey_xdrivers)

  add_executable(hotkey_x11_test hotkey_x11_test.cpp)
  target_link_libraries(hotkey_x11_test PRIVATE quobix_hotkey quobix_hotkey_xdrivers Qt6::Widgets Qt6::Test X11::xcb)
  target_compile_definitions(hotkey_x11_test PRIVATE
    QUOBIX_FOCUS_CLIENT="$<TARGET_FILE:hotkey_focus_client>"
    QUOBIX_GRAB_CLIENT="$<TARGET_FILE:hotkey_grab_client>")
  add_dependencies(hotkey_x11_test hotkey_focus_client hotkey_grab_client)
  quobix_strict(hotkey_x11_test)
  add_test(NAME hotkey_x11_test COMMAND hotkey_x11_test)
  set_tests_properties(hotkey_x11_test PROPERTIES TIMEOUT 60)
endif()

# Typed data and the operator's presses on more than one keyboard, under an
# Xvfb of the test's own, with the focus in a recording window.
if(quobix_hotkey_backend_of_build STREQUAL "x11")
  add_executable(hotkey_keyboards_test hotkey_keyboards_test.cpp)
  target_link_libraries(hotkey_keyboards_test PRIVATE quobix_hotkey quobix_hotkey_xdrivers quobix_core
    Qt6::Widgets Qt6::Test)
  quobix_strict(hotkey_keyboards_test)
  add_test(NAME hotkey_keyboards_test COMMAND hotkey_keyboards_test)
  set_tests_properties(hotkey_keyboards_test PROPERTIES TIMEOUT 120)
endif()
