# The real program under valgrind through both windows, ended by closing
# them: fails on a block lost by our own code. About a minute.
find_program(VALGRIND valgrind)
if(VALGRIND)
  quobix_add_e2e(e2e_leak_check leak_check.sh)
  set_tests_properties(e2e_leak_check PROPERTIES TIMEOUT 240)
else()
  message(STATUS "valgrind not found: the leak check is not registered")
endif()
