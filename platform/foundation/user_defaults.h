#pragma once

// Per-app user defaults: a dictionary of Values kept in a property list file. Every change is
// written through at once, atomically, so the file always holds a whole earlier or later state;
// a change whose write failed stays in memory and is written again by the next change or by
// synchronize().
//
// Threading: every member may be called from any thread at once. standardUserDefaults() is
// the instance of the current sandbox; after the sandbox changes it answers a new instance,
// and holders of the old one keep using the old file.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class NSUserDefaults {
public:
    using Path = std::filesystem::path;

    // Library/Preferences/<domain>.plist of the current sandbox; the domain is the main
    // bundle's identifier, or "main" when it has none.
    static std::shared_ptr<NSUserDefaults> standardUserDefaults();

    // Reads the file at once when it exists.
    explicit NSUserDefaults(Path file);

    Path const& file() const { return m_file; }

    // Null when absent.
    Value objectForKey(std::string_view key) const;
    // Strings, and numbers as their text; nothing for other values.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Numbers, and strings read as numbers ("42"); 0 / false otherwise.
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    Value::Dictionary dictionaryRepresentation() const;

    // A null value removes the key, as it cannot be stored.
    void set(std::string key, Value);
    void removeObjectForKey(std::string_view key);

    // Writes what is not written yet; success when the file holds the current state.
    ErrorOr<void> synchronize();

    // Test face for the app starting again: drops the memory and reads the file. A missing
    // or unreadable file gives empty defaults (unreadable: also a system log line).
    void reload();

private:
    // Call with m_mutex held.
    ErrorOr<void> writeLocked();
    void readLocked();

    Path m_file;
    mutable std::mutex m_mutex;
    Value::Dictionary m_values;
    bool m_dirty = false;
};

}
