list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_digest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_file_info_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_document.cpp
)
list(APPEND BRIDGE_DEPS runtime_net OpenSSL::Crypto PkgConfig::FFMPEG PkgConfig::EXIF PkgConfig::JPEG PkgConfig::PNG)
