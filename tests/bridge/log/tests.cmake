vx_test(bridge_log_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/log_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tg_log_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wq_log_test.cpp
  DEPS
    bridge
)
