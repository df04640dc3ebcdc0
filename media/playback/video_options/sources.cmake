# The option record of a native video player.
list(APPEND MEDIA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/h5_video_play_setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_video_options_classes.cpp
)
