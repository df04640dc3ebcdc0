list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plugin_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_method.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_plugin_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_plugin_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_script_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_sync_value.cpp
)
