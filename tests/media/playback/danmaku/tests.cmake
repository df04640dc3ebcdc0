vx_test(media_danmaku_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/manager_cells_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manager_clock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manager_comments_test.cpp
  DEPS
    media
)
