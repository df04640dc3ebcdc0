list(APPEND BRIDGE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/keyed_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/legacy_cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/legacy_storage_migration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_storage_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tgn_storage.cpp
)
# The legacy archive is read over libplist and deciphered with OpenSSL.
list(APPEND BRIDGE_DEPS PkgConfig::PLIST OpenSSL::Crypto)
