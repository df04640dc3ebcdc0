list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/register_sensor_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_accelerometer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tg_proximity.cpp
)
list(APPEND BRIDGE_DEPS platform_motion)
