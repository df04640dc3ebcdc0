# The fuzz targets and what they link, shared by the fuzzer (fuzz/CMakeLists.txt) and the
# replay test of the normal build (tests/fuzz/CMakeLists.txt). Seeds come from the tests' own
# fixture makers, so both link those too.
set(VX_FUZZ_TARGET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/amr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/app_manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/base64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/cookie_pair.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/css_color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/download_file_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/gif_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/http_head.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/image_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/keyed_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/legacy_cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/measurement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/page_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/payment_result.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/percent_coding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/plist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/push_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/script_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/script_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/sealed_login.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/strings_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/type_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/url.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/video_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/wav.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/xhr_body_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/zip_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/targets/zip_entry_path.cpp
)
set(VX_FUZZ_TARGET_DEPS
  bridge
  bridge_xhr
  bridge_zip
  media
  platform_alixpay
  platform_audiofile
  platform_foundation
  platform_image
  platform_network
  platform_objc
  platform_voiceconverter
  runtime
  runtime_net
  runtime_net_helpers
  services
  vx_test_support_legacy
  vx_test_support_pictures
  vx_test_support_sound
)
# Targets whose seeds are the project's own files (the example apps' manifests) find them here.
set(VX_FUZZ_TARGET_DEFINITIONS VX_FUZZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
