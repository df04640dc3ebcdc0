list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bridge_observer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridge_prelude.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_web_engine.cpp
)
