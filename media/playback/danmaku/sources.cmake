# The scrolling comments over a video player: the manager and its comment model and cell.
list(APPEND MEDIA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/demo_danmaku_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_danmaku_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_danmaku_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_danmaku_classes.cpp
)
list(APPEND MEDIA_DEPS platform_danmaku)
