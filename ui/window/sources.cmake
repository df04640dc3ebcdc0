list(APPEND UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/register_window_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_nwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_ui_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_ui_native_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_arguments.cpp
)
