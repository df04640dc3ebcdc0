list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tmb_app_window_stack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core_animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core_app_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_frame_window_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_nview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_webview_group.cpp
)
