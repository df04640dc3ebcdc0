# The XHR plugin, over the runtime's HTTP connection (runtime_net); GB18030 text goes through
# the C library's iconv.
list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/body_text_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_xhr_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_xhr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_xhr_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_xhr_settings.cpp
)
list(APPEND BRIDGE_DEPS runtime_net)
