if(CMAKE_CROSSCOMPILING)
  # No GoogleTest for the target system comes packaged: build Debian's
  # sources with the cross compiler (targets GTest::gtest, GTest::gmock...).
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

# quobix_reuse_test_headers(name KIND): GoogleTest's headers (KIND gtest)
# or Qt Test's and Qt Widgets' (KIND qtest), with the standard headers the
# tests use most, are most of the work of compiling a test: they are
# precompiled once per build, by a target of their own, and `name` reuses
# them. Qt Test's headers read the folder of the test (QT_TESTCASE_BUILDDIR),
# so a folder of Qt tests has its own. Not in the Windows builds: there
# mingw-w64's wchar.h, read through them, warns of bounds it does not
# overstep.
function(quobix_reuse_test_headers name kind)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(donor quobix_${kind}_headers)
  if(kind STREQUAL qtest)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    set(donor ${donor}_${folder})
  endif()
  if(NOT TARGET ${donor})
    add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/tests/support/precompiled.cpp)
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    set(headers <algorithm> <cstdint> <functional> <memory> <optional> <string> <utility> <vector>)
    if(kind STREQUAL gtest)
      target_link_libraries(${donor} PRIVATE GTest::gtest)
      list(APPEND headers <gtest/gtest.h>)
    else()
      target_link_libraries(${donor} PRIVATE Qt6::Widgets Qt6::Test)
      list(APPEND headers <QApplication> <QLabel> <QLineEdit> <QPushButton> <QSignalSpy> <QTest>)
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
    quobix_test_options(${donor})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${donor})
  # The file moc's output is gathered in needs none of them, and would
  # otherwise take a second to load them, for each test.
  get_target_property(automoc ${name} AUTOMOC)
  if(automoc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# quobix_test_options(name): warnings as errors, and the test's own code
# less optimised than the libraries under test, which keep their -O2: in the
# sanitizer build not at all (it is checked as well, and compiles in two
# thirds of the time), in the others at -O1 (a test file compiles in 7 to
# 27 % less time, and no test measures speed: the benchmarks do).
function(quobix_test_options name)
  quobix_strict(${name})
  if(QUOBIX_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  else()
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
  endif()
endfunction()

# quobix_add_gtest(name SOURCES a.cpp b.cpp [LIBRARIES ...])
# A GoogleTest executable over the core, registered with ctest. It holds no
# Qt object: no moc step.
function(quobix_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE quobix_test_support GTest::gtest GTest::gtest_main ${ARG_LIBRARIES})
  quobix_test_options(${name})
  quobix_reuse_test_headers(${name} gtest)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# quobix_add_qtest(name SOURCES a.cpp [LIBRARIES ...])
# A Qt Test executable, run on the offscreen platform, outside any Wayland
# session (a desktop's portal would otherwise bind the test's keys). It
# includes the headers of its own folder (the .moc file and shared support).
function(quobix_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quobix_test_support Qt6::Widgets Qt6::Test ${ARG_LIBRARIES})
  quobix_test_options(${name})
  quobix_reuse_test_headers(${name} qtest)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WAYLAND_DISPLAY=;XDG_SESSION_TYPE=")
endfunction()

# quobix_run_at_ratios(name): runs the Qt Test executable `name` also on
# screens of 125, 150, 175 and 200 % (QT_SCALE_FACTOR), as the tests
# name_125, name_150, name_175 and name_200.
function(quobix_run_at_ratios name)
  foreach(ratio 1.25 1.50 1.75 2.00)
    string(REPLACE "." "" percent ${ratio})
    add_test(NAME ${name}_${percent} COMMAND ${name})
    set_tests_properties(${name}_${percent} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;WAYLAND_DISPLAY=;XDG_SESSION_TYPE=;QT_SCALE_FACTOR=${ratio}")
  endforeach()
endfunction()

# quobix_add_qtest_at_ratios(name SOURCES a.cpp [LIBRARIES ...])
# A Qt Test executable as quobix_add_qtest makes it, run only on screens of
# 125, 150, 175 and 200 % (quobix_run_at_ratios).
function(quobix_add_qtest_at_ratios name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quobix_test_support Qt6::Widgets Qt6::Test ${ARG_LIBRARIES})
  quobix_test_options(${name})
  quobix_reuse_test_headers(${name} qtest)
  quobix_run_at_ratios(${name})
endfunction()
