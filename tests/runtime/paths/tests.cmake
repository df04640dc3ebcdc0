list(APPEND RUNTIME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/jt_fs_util_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jt_path_util_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_fixture.cpp
)
