list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cookie_policy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigator_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_navigator_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safe_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shortcut_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_navigator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_navigator_cookies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_navigator_shortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_permission_probe.cpp
)
list(APPEND BRIDGE_DEPS platform_network platform_uikit nlohmann_json::nlohmann_json)
