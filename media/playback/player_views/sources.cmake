# The small views and the gesture recognizer the video player view is made of: the seek and
# replay overlay, the switches, the direction pan, the volume and brightness panels, and the
# poster loading of image views.
list(APPEND MEDIA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/h5_danmu_switch_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_switch_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_ui_direction_gesture_recognizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_video_brightness_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_video_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_video_image_view_loading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_video_play_overlay_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/h5_video_volume_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_player_views_classes.cpp
)
list(APPEND MEDIA_DEPS runtime_net)
