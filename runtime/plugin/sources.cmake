list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plugin_error_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sync_results.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_plugin_result.cpp
)
