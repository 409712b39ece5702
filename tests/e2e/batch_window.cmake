# The batch window of the real program, stepped with Space and Backspace
# while another X client holds the keyboard focus. It needs the X11 hot key
# backend and that client (tests/ui/hotkey.cmake builds both).
if(TARGET hotkey_focus_client)
  find_package(X11 REQUIRED)
  add_executable(close_window close_window.cpp)
  target_link_libraries(close_window PRIVATE X11::xcb)
  quobix_strict(close_window)

  quobix_add_e2e(e2e_batch_window batch_window.sh)
  set_property(TEST e2e_batch_window APPEND PROPERTY ENVIRONMENT
    "QUOBIX_FOCUS_CLIENT=$<TARGET_FILE:hotkey_focus_client>"
    "QUOBIX_CLOSE_WINDOW=$<TARGET_FILE:close_window>")
  set_tests_properties(e2e_batch_window PROPERTIES TIMEOUT 90)
else()
  message(STATUS "e2e_batch_window left out: the hot keys have no X11 backend in this build")
endif()
