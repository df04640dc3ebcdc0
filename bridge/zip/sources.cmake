# The zip plugin: archives over libzip (and zlib for small entries), images over libjpeg-turbo, libpng and libexif, videos
# through the runtime's video model.

list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/deflated_file_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_zip_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ss_zip_archive_pack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ss_zip_archive_unpack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_zip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_zip_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_zip_video.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgz_bitmap_resize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgz_bitmap_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgz_compress_img_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgz_image_compressor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgz_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgz_video_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zip_entry_path.cpp
)
list(APPEND BRIDGE_DEPS runtime_media runtime_net PkgConfig::LIBZIP PkgConfig::TURBOJPEG PkgConfig::PNG PkgConfig::EXIF)
