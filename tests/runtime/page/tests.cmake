list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/component_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_call_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_test_classes.cpp
)
