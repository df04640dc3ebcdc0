vx_test(media_video_options_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/h5_video_play_setting_test.cpp
  DEPS
    media
)
