vx_test(bridge_invocation_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/argument_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/block_argument_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/class_actions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffi_argument_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/invocation_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/invocation_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/number_arguments_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_lifetime_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_script_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/return_records_test.cpp
  DEPS bridge
)
