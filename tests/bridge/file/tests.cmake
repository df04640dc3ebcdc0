vx_test(bridge_file_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_contents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_copy_move_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_helpers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_system_test.cpp
  DEPS bridge
)
