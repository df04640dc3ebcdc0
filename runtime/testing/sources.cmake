list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bridge_recorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_app.cpp
)
