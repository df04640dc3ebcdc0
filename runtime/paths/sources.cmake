list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/jt_fs_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jt_mime_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jt_path_naming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jt_path_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_roots.cpp
)
