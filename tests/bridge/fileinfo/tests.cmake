vx_test(bridge_fileinfo_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/choose_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_file_name_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_digest_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_info_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/loopback_http_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_info_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_samples.cpp
  DEPS bridge PkgConfig::FFMPEG PkgConfig::EXIF PkgConfig::JPEG PkgConfig::PNG
)
