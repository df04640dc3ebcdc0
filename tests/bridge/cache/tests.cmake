vx_test(bridge_cache_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tg_cache_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/url_cache_test.cpp
  DEPS
    bridge
)
