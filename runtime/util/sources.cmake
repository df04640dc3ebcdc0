list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/css_color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jt_device_os_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qn_localizable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_plugin_param_helper.cpp
)
