list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/css_color_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qn_localizable_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_plugin_param_helper_test.cpp
)
