list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app_manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_core_webview_create_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_item_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_app_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core_app_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_feature_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_storage_domain.cpp
)
