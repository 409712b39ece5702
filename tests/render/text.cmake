# Text and file operations, TextList and the fatal error report (core, no Qt).
quobix_add_gtest(render_text_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_operations_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_split_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_read_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_fatal_error_test.cpp
  LIBRARIES GTest::gmock
)
