pkg_check_modules(XHR_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

vx_test(bridge_xhr_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/body_text_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net_connection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net_parts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xhr_charset_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xhr_failure_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xhr_request_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xhr_test_server.cpp
  DEPS
    bridge
    PkgConfig::XHR_TEST_HTTPLIB
    OpenSSL::SSL
    OpenSSL::Crypto
)
