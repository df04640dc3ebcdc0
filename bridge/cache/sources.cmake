list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/register_cache_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_cache.cpp
)
list(APPEND BRIDGE_DEPS platform_network)
