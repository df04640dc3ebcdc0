list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/window_operations_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_stack_test.cpp
)
