list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bridge_round_trip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_result_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sync_results_test.cpp
)
