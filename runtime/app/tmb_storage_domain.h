#pragma once

// One app's key-value store: string keys to string values, in the order keys were first set.
// Its file is <root path>/localstorage.json (a JSON object), read when the root path is set and
// written whole and atomically:
//   - setItem keeps the item in memory only, until serialize();
//   - setItemPersistent writes through at once (the file then holds every current item);
//   - removeItem and clear change memory; serialize() writes them.
// Without a root path nothing is read or written (serialize then fails).
//
// Threading: every member may be called from any thread at once; each call is atomic. Lifetime:
// StorageManager keeps one domain per name; holders may keep it longer.

#include "platform/foundation/error.h"
#include "platform/objc/object.h"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TMBStorageDomain : public NSObject {
    OBJC_CLASS(TMBStorageDomain, NSObject)
public:
    static constexpr char fileName[] = "localstorage.json";

    static Ref<TMBStorageDomain> create(std::string domain);

    TMBStorageDomain() = default;

    std::string const& domain() const { return m_domain; }

    // Reads the domain's file under the folder (made when missing). Items already in memory win
    // over the file's; an unreadable file reads as empty (with a system log line).
    void setRootPath(std::filesystem::path const& folder);
    std::optional<std::filesystem::path> filePath() const;

    std::size_t length() const;
    // Nullopt when absent.
    std::optional<std::string> getItem(std::string_view key) const;
    void setItem(std::string key, std::string value);
    // Stores and writes through; on a failed write the item stays in memory and the error is
    // answered.
    foundation::ErrorOr<void> setItemPersistent(std::string key, std::string value);
    // False when the key was absent.
    bool removeItem(std::string_view key);
    void clear();
    std::vector<std::string> getAllKeys() const;
    // The key at a position of getAllKeys(); nullopt outside.
    std::optional<std::string> key(std::size_t index) const;

    // Writes every current item.
    foundation::ErrorOr<void> serialize();

private:
    explicit TMBStorageDomain(std::string domain) : m_domain(std::move(domain)) { }
    // Needs m_mutex.
    foundation::ErrorOr<void> writeLocked() const;
    std::ptrdiff_t findLocked(std::string_view key) const;

    std::string m_domain;
    mutable std::mutex m_mutex;
    std::optional<std::filesystem::path> m_root;
    std::vector<std::pair<std::string, std::string>> m_items;
};
