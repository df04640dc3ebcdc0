#pragma once

// Holds the write lock of an SQLite file from a connection of its own while it lives, as
// another writer would: a store that does not wait for the lock then fails its writes.

#include <filesystem>

struct sqlite3;

namespace testsupport {

class SqliteWriteLock {
public:
    explicit SqliteWriteLock(std::filesystem::path const& file);
    ~SqliteWriteLock();
    SqliteWriteLock(SqliteWriteLock const&) = delete;
    SqliteWriteLock& operator=(SqliteWriteLock const&) = delete;

    bool held() const { return m_held; }

private:
    sqlite3* m_db { nullptr };
    bool m_held { false };
};

}
