#pragma once

// A file of string items (key to value) kept by SQLite. The journal is a write-ahead log synced
// at each commit, so a write() that succeeded is on disk before it returns, also if the
// process is killed right after; its cost follows the size of the change, not of the store.
// Keys keep the position of their first write: rewriting a key keeps its place, removing it and
// writing it again moves it to the end.
//
// Threading: one thread at a time (its owner locks). Lifetime: closing it (destruction) folds
// the log back into the file.

#include "platform/foundation/error.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteItemStore {
public:
    using Items = std::vector<std::pair<std::string, std::string>>;
    struct Change {
        std::string key;
        // None removes the key.
        std::optional<std::string> value;
    };

    // Opens or makes the file (its folder must exist).
    static foundation::ErrorOr<std::unique_ptr<SqliteItemStore>> open(std::filesystem::path const& file);
    // Whether a failure of open() says the file is no database (or a damaged one).
    static bool isUnreadableFile(foundation::Error const&);
    ~SqliteItemStore();
    SqliteItemStore(SqliteItemStore const&) = delete;
    SqliteItemStore& operator=(SqliteItemStore const&) = delete;

    foundation::ErrorOr<Items> readAll() const;
    // One transaction: every item first when `removeAll` holds, then the changes in order.
    // On failure nothing of it is stored.
    foundation::ErrorOr<void> write(std::span<Change const> changes, bool removeAll = false);
    // Stores the items whose keys it does not hold yet, in one transaction.
    foundation::ErrorOr<void> addMissing(Items const& items);

private:
    explicit SqliteItemStore(sqlite3* db) : m_db(db) { }
    foundation::ErrorOr<void> prepareStatements();
    foundation::ErrorOr<void> inTransaction(std::function<foundation::ErrorOr<void>()> const& work);
    foundation::ErrorOr<void> step(sqlite3_stmt*, char const* what);

    sqlite3* m_db;
    // Prepared once: upsert, remove, insert-if-missing (key ?1, value ?2).
    sqlite3_stmt* m_upsert { nullptr };
    sqlite3_stmt* m_remove { nullptr };
    sqlite3_stmt* m_insertMissing { nullptr };
};
