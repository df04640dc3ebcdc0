/*
 * Keeps string items in one SQLite table keyed by text. open sets up the connection, the journal
 * and the table, then prepares three long-lived statements. write and addMissing run their steps
 * through inTransaction, which commits or rolls back the whole batch. readAll answers the rows in
 * rowid order, which is the order of each key's first write.
 */
#include "runtime/app/sqlite_item_store.h"

#include <sqlite3.h>

#include <functional>

namespace {

constexpr char kSqliteErrorDomain[] = "TMBSqliteErrorDomain";

// The message combines the caller's text with SQLite's own; without a handle it falls back to the
// text of the code.
foundation::Error sqliteError(sqlite3* db, int code, std::string const& what)
{
    return foundation::Error { kSqliteErrorDomain, code, what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) };
}

// A statement for one use, finalized on every path out.
class SqlStatement {
public:
    // The prepare result is kept for ready(); the destructor finalizes even a failed prepare,
    // which SQLite accepts for a null statement.
    SqlStatement(sqlite3* db, char const* sql) { m_result = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~SqlStatement() { sqlite3_finalize(m_statement); }
    SqlStatement(SqlStatement const&) = delete;
    SqlStatement& operator=(SqlStatement const&) = delete;

    bool ready() const { return m_result == SQLITE_OK; }
    int result() const { return m_result; }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return sqlite3_step(m_statement); }
    std::string text(int column) const
    {
        auto const* bytes = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
        // A NULL column gives an empty string; the length comes from sqlite3_column_bytes, so
        // embedded zero bytes are kept.
        return bytes ? std::string(bytes, std::size_t(sqlite3_column_bytes(m_statement, column))) : std::string();
    }

private:
    sqlite3_stmt* m_statement { nullptr };
    int m_result;
};

foundation::ErrorOr<void> executeSql(sqlite3* db, char const* sql)
{
    int const result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        return sqliteError(db, result, sql);
    return {};
}

}

foundation::ErrorOr<std::unique_ptr<SqliteItemStore>> SqliteItemStore::open(std::filesystem::path const& file)
{
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking, so the owner must keep calls on one thread at a
    // time.
    int const opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The store is made before the result is checked so that its destructor closes the handle on
    // every failing path.
    std::unique_ptr<SqliteItemStore> store(new SqliteItemStore(db));
    if (opened != SQLITE_OK)
        return sqliteError(db, opened, "cannot open " + file.string());
    // No waiting on the lock: a store held by someone else fails the write at once.
    sqlite3_busy_timeout(db, 0);
    for (char const* setup : { "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
             "CREATE TABLE IF NOT EXISTS items (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)" }) {
        if (auto done = executeSql(db, setup); !done)
            return std::move(done).error();
    }
    // The statements are prepared only after the table exists, since they refer to it.
    if (auto prepared = store->prepareStatements(); !prepared)
        return std::move(prepared).error();
    return store;
}

bool SqliteItemStore::isUnreadableFile(foundation::Error const& error)
{
    return error.domain == kSqliteErrorDomain && (error.code == SQLITE_NOTADB || error.code == SQLITE_CORRUPT);
}

foundation::ErrorOr<void> SqliteItemStore::prepareStatements()
{
    struct Prepared {
        sqlite3_stmt** statement;
        char const* sql;
    };
    // An upsert on conflict updates the existing row and keeps its rowid, which keeps the key's
    // place; a delete followed by an insert gets a new rowid at the end.
    for (auto [statement, sql] : { Prepared { &m_upsert, "INSERT INTO items (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value" },
             Prepared { &m_remove, "DELETE FROM items WHERE key = ?1" },
             Prepared { &m_insertMissing, "INSERT OR IGNORE INTO items (key, value) VALUES (?1, ?2)" } }) {
        if (int result = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr); result != SQLITE_OK)
            return sqliteError(m_db, result, sql);
    }
    return {};
}

SqliteItemStore::~SqliteItemStore()
{
    // Statements are finalized before the close, because SQLite will not close a connection that
    // still has unfinalized statements.
    for (auto* statement : { m_upsert, m_remove, m_insertMissing })
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

foundation::ErrorOr<void> SqliteItemStore::step(sqlite3_stmt* statement, char const* what)
{
    int const result = sqlite3_step(statement);
    // The reset and the unbinding always run, so the statement can be reused and holds no pointer
    // into the caller's strings.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE)
        return sqliteError(m_db, result, what);
    return {};
}

foundation::ErrorOr<SqliteItemStore::Items> SqliteItemStore::readAll() const
{
    SqlStatement select(m_db, "SELECT key, value FROM items ORDER BY rowid");
    if (!select.ready())
        return sqliteError(m_db, select.result(), "cannot read the items");
    Items items;
    int result;
    // Each row's key and value are copied out before the next step invalidates them.
    while ((result = select.step()) == SQLITE_ROW)
        items.emplace_back(select.text(0), select.text(1));
    if (result != SQLITE_DONE)
        return sqliteError(m_db, result, "cannot read the items");
    return items;
}

foundation::ErrorOr<void> SqliteItemStore::inTransaction(std::function<foundation::ErrorOr<void>()> const& work)
{
    // IMMEDIATE takes the write lock at once; with the busy timeout at zero, a lock held elsewhere
    // makes this fail before any work.
    if (auto begun = executeSql(m_db, "BEGIN IMMEDIATE"); !begun)
        return begun;
    auto done = work();
    if (done)
        done = executeSql(m_db, "COMMIT");
    // The rollback runs only while a transaction is still open, which covers a failed step and a
    // failed COMMIT that left it open.
    if (!done && !sqlite3_get_autocommit(m_db))
        (void)executeSql(m_db, "ROLLBACK");
    return done;
}

foundation::ErrorOr<void> SqliteItemStore::write(std::span<Change const> changes, bool removeAll)
{
    return inTransaction([&]() -> foundation::ErrorOr<void> {
        // Deleting every row inside the same transaction means a later failure restores them.
        if (removeAll) {
            if (auto cleared = executeSql(m_db, "DELETE FROM items"); !cleared)
                return cleared;
        }
        for (auto const& change : changes) {
            // A change with no value removes the key, and only ?1 is bound.
            auto* statement = change.value ? m_upsert : m_remove;
            // SQLITE_STATIC is enough because step resets the statement before the change's
            // strings go out of scope.
            sqlite3_bind_text(statement, 1, change.key.data(), int(change.key.size()), SQLITE_STATIC);
            if (change.value)
                sqlite3_bind_text(statement, 2, change.value->data(), int(change.value->size()), SQLITE_STATIC);
            if (auto written = step(statement, "cannot write an item"); !written)
                return written;
        }
        return {};
    });
}

foundation::ErrorOr<void> SqliteItemStore::addMissing(Items const& items)
{
    return inTransaction([&]() -> foundation::ErrorOr<void> {
        // INSERT OR IGNORE skips keys already stored, so a stored value is never overwritten.
        for (auto const& [key, value] : items) {
            sqlite3_bind_text(m_insertMissing, 1, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(m_insertMissing, 2, value.data(), int(value.size()), SQLITE_STATIC);
            if (auto written = step(m_insertMissing, "cannot write an item"); !written)
                return written;
        }
        return {};
    });
}
