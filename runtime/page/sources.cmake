list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/export_call.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_method.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_framework_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_framework_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qn_kavo_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qn_kavo_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qn_kavo_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_page_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_page_framework_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wx_component.cpp
)
