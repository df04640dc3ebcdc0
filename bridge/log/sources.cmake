list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/log_file_handle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_log_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wq_log.cpp
)
