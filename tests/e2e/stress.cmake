# Batch window under 6,000 fast hot key presses (three rounds of 2,000) over
# a 1,000-line file: ends on the expected line, memory flat. The presses
# take turns among several keyboards (press_keys), so that each one is an
# operator's press. About a minute.
if(TARGET quobix_hotkey_xdrivers)
  add_executable(press_keys press_keys.cpp)
  target_link_libraries(press_keys PRIVATE quobix_hotkey_xdrivers)
  quobix_strict(press_keys)
  quobix_add_e2e(e2e_batch_stress stress.sh)
  set_property(TEST e2e_batch_stress APPEND PROPERTY ENVIRONMENT "QUOBIX_PRESS_KEYS=$<TARGET_FILE:press_keys>")
  set_tests_properties(e2e_batch_stress PROPERTIES TIMEOUT 240)
else()
  message(STATUS "e2e_batch_stress left out: the hot keys have no X11 backend in this build")
endif()
