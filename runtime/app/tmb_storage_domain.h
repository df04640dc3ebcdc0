#pragma once

// One app's key-value store: string keys to string values, in the order keys were first set.
// Its items live in memory and in <root path>/localstorage.sqlite (sqlite_item_store.h), read
// when the root path is set:
//   - setItem keeps the item in memory only, until serialize() or the next write;
//   - setItemPersistent, removeItem and clear write at once, together with whatever is still
//     unsaved: each write costs what changed, not the size of the store, and is on disk when
//     it returns;
//   - serialize() writes whatever is unsaved.
// An item that could not be written stays in memory, unsaved, and goes with the next write.
// A store file of older runtimes (localstorage.json, a JSON object) is imported once, when the
// root path is set, and deleted once its items are stored. Without a root path nothing is read
// or written (writes then fail).
//
// Threading: every member may be called from any thread at once; each call is atomic. Lifetime:
// StorageManager keeps one domain per name; holders may keep it longer.

#include "platform/foundation/error.h"
#include "platform/objc/object.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SqliteItemStore;

class TMBStorageDomain : public NSObject {
    OBJC_CLASS(TMBStorageDomain, NSObject)
public:
    static constexpr char fileName[] = "localstorage.sqlite";
    static constexpr char legacyFileName[] = "localstorage.json";

    static Ref<TMBStorageDomain> create(std::string domain);

    TMBStorageDomain();
    ~TMBStorageDomain() override;

    std::string const& domain() const { return m_domain; }

    // Opens the domain's store under the folder (made when missing). Items already in memory
    // win over the stored ones; a store file that is no database is set aside as
    // "<name>.unreadable" and a new one begun (with a system log line).
    void setRootPath(std::filesystem::path const& folder);
    std::optional<std::filesystem::path> filePath() const;

    std::size_t length() const;
    // Nullopt when absent.
    std::optional<std::string> getItem(std::string_view key) const;
    void setItem(std::string key, std::string value);
    // Stores and writes; on a failed write the item stays in memory and the error is answered.
    foundation::ErrorOr<void> setItemPersistent(std::string key, std::string value);
    // False when the key was absent.
    bool removeItem(std::string_view key);
    void clear();
    std::vector<std::string> getAllKeys() const;
    // The key at a position of getAllKeys(); nullopt outside.
    std::optional<std::string> key(std::size_t index) const;

    // Writes whatever is unsaved.
    foundation::ErrorOr<void> serialize();

private:
    explicit TMBStorageDomain(std::string domain);
    // These need m_mutex.
    foundation::ErrorOr<void> writeLocked();
    void putLocked(std::string key, std::string value);
    bool eraseLocked(std::string_view key);
    void logFailedWrite(foundation::ErrorOr<void> const&) const;

    std::string m_domain;
    mutable std::mutex m_mutex;
    std::optional<std::filesystem::path> m_root;
    std::unique_ptr<SqliteItemStore> m_store;
    std::vector<std::pair<std::string, std::string>> m_items;
    std::map<std::string, std::size_t, std::less<>> m_positions;
    // Keys whose stored item may differ from memory, and whether the store may still hold items
    // that clear() removed.
    std::set<std::string, std::less<>> m_unsaved;
    bool m_clearUnsaved { false };
};
