vx_test(bridge_sensors_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/accelerometer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/proximity_test.cpp
  DEPS
    bridge
)
