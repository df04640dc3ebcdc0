/*
 * Opens its own connection to the file and runs BEGIN IMMEDIATE to take the write lock, which the
 * destructor releases with ROLLBACK.
 */
#include "tests/support/sqlite_write_lock.h"

#include <sqlite3.h>

namespace testsupport {

SqliteWriteLock::SqliteWriteLock(std::filesystem::path const& file)
{
    // Without SQLITE_OPEN_CREATE a missing file fails the open, and held() stays false.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteWriteLock::~SqliteWriteLock()
{
    if (m_held)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

}
