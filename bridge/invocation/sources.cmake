# The reflection bridge (TGInvocation).
list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/argument_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_argument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invocation_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invocation_object_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/js_implements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/protocol_methods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_invocation_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_ffi_argument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_invocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_invocation_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_invocation_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_struct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_records.cpp
)
# tg_ffi_argument.cpp and tg_invocation_calls.cpp use libffi directly.
list(APPEND BRIDGE_DEPS PkgConfig::FFI)
