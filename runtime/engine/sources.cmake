list(APPEND RUNTIME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kavo_arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmb_core_settings.cpp
)
