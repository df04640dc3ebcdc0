list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/script_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_engine_test.cpp
)
