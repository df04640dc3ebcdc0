list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/base64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_range_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_file_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_copy_move.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_read_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_file_roots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/percent_decoding.cpp
)
