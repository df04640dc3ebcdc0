list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/engine_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sys_event_test.cpp
)
