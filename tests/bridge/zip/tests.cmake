pkg_check_modules(ZIP_TEST_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)

vx_test(bridge_zip_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_compress_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_clips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_compress_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_archive_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_plugin_fixture.cpp
  DEPS
    bridge
    PkgConfig::ZIP_LIBZIP
    PkgConfig::ZIP_IMAGE
    PkgConfig::ZIP_TEST_FFMPEG
)
