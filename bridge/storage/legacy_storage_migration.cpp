/*
 * Moves a legacy storage file's string items into a storage domain, then deletes the file. The
 * plist is tried before the archive. Each reader gives a null Value on any read, decipher or parse
 * failure, and storeStrings copies only string entries. The domain is written out before the
 * source is deleted. A failed write keeps the file so a later start can retry.
 */
#include "bridge/storage/legacy_storage_migration.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_keyed_unarchiver.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/system_log.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/data/qn_legacy_aes.h"

namespace bridge {
namespace {

using foundation::NSFileManager;
using foundation::SystemLog;
using foundation::Value;

void log(SystemLog::Level level, std::string const& text) { SystemLog::write(level, "storage", text); }

// Null when the file cannot be read or parsed.
Value readPlist(std::filesystem::path const& file)
{
    auto bytes = NSFileManager::defaultManager().contentsOfFileAtPath(file);
    if (!bytes)
        return {};
    auto value = foundation::valueFromPlist(*bytes);
    return value ? *value : Value();
}

// The bytes are deciphered with the given key before unarchiving. Wrong bytes, a failed decipher
// or an unreadable archive all give a null Value.
Value readArchive(std::filesystem::path const& file, std::string_view key)
{
    auto bytes = NSFileManager::defaultManager().contentsOfFileAtPath(file);
    if (!bytes)
        return {};
    auto plain = qn_LegacyAESDecryptWithKey(*bytes, key);
    if (!plain)
        return {};
    auto value = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(*plain);
    return value ? *value : Value();
}

// Answers how many items were stored.
std::size_t storeStrings(Value const& items, TMBStorageDomain& domain)
{
    std::size_t stored = 0;
    for (auto const& [key, value] : items.asDictionary()) {
        if (!value.isString())
            continue;
        domain.setItem(key, value.asString());
        ++stored;
    }
    return stored;
}

}

void migrateLegacyStorage(std::filesystem::path const& dataFolder, TMBStorageDomain& domain, std::string_view archiveKey)
{
    auto& files = NSFileManager::defaultManager();
    auto const plist = dataFolder / kLegacyPlistFileName;
    auto const archive = dataFolder / kLegacyArchiveFileName;

    std::filesystem::path source;
    Value items;
    if (files.fileExistsAtPath(plist)) {
        source = plist;
        items = readPlist(plist);
    } else if (files.fileExistsAtPath(archive)) {
        source = archive;
        items = readArchive(archive, archiveKey);
    } else {
        return;
    }

    // When nothing was stored there is nothing to write, so the file is deleted right away. This
    // also happens when the file could not be read.
    if (storeStrings(items, domain) > 0) {
        if (auto written = domain.serialize(); !written) {
            log(SystemLog::Level::error,
                "migrated items could not be written, " + source.filename().string() + " kept: " + written.error().description());
            return;
        }
    }
    // Deletion failures are only logged. The file stays, and it is migrated again at the next
    // start.
    if (auto removed = files.removeItemAtPath(source); !removed)
        log(SystemLog::Level::error, "cannot delete " + source.filename().string() + ": " + removed.error().description());
}

}
