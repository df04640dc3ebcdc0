list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage_domain_test.cpp
)
