pkg_check_modules(NAVIGATOR_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

vx_test(bridge_navigator_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cookie_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/permission_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/safe_area_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shortcut_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_bar_test.cpp
  DEPS
    bridge
    PkgConfig::NAVIGATOR_TEST_HTTPLIB
)
