/*
 * Key-value storage for one domain, kept in insertion order in memory and backed by a SQLite item
 * store under a root folder. m_items holds the pairs in order and m_positions maps each key to its
 * index. m_unsaved records keys changed since the last successful write, and m_clearUnsaved
 * records a pending clear. setRootPath opens the store, imports a legacy file and merges the disk
 * items with changes made earlier; writeLocked sends pending changes to the store. Public methods
 * take m_mutex, and the Locked helpers expect it to be held.
 */
#include "runtime/app/tmb_storage_domain.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/sqlite_item_store.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TMBStorageDomain)

namespace {

constexpr char kStorageErrorDomain[] = "TMBStorageErrorDomain";

void logProblem(std::string const& text)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "storage", text);
}

// The store under the folder, a file that is no database set aside first.
std::unique_ptr<SqliteItemStore> openStore(std::filesystem::path const& file)
{
    auto opened = SqliteItemStore::open(file);
    // Only an unreadable file is set aside and reopened; any other open error fails at once.
    if (!opened && SqliteItemStore::isUnreadableFile(opened.error())) {
        auto const aside = file.string() + ".unreadable";
        logProblem("storage file " + file.string() + " is unreadable (" + opened.error().message + "); kept as " + aside);
        std::error_code ignored;
        std::filesystem::rename(file, aside, ignored);
        // The WAL and shared-memory files of the old database are removed so that the new file
        // does not start with its journal.
        for (char const* companion : { "-wal", "-shm" })
            std::filesystem::remove(file.string() + companion, ignored);
        opened = SqliteItemStore::open(file);
    }
    if (!opened) {
        logProblem("cannot open the storage file " + file.string() + ": " + opened.error().message);
        // With no store the domain still works in memory, and every write answers error 3.
        return nullptr;
    }
    return std::move(opened).value();
}

// The string items of an older runtime's store file into the store, once: the file goes when
// they are stored. An unreadable file is left where it is.
void importLegacyFile(std::filesystem::path const& file, SqliteItemStore& store)
{
    auto& files = foundation::NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(file))
        return;
    auto bytes = files.contentsOfFileAtPath(file);
    // A read failure is handled like a parse failure, and the file is left in place.
    auto parsed = bytes ? foundation::parseJson(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()))
                        : foundation::ErrorOr<foundation::Value>(bytes.error());
    if (!parsed || !parsed->isDictionary()) {
        logProblem("storage file " + file.string() + " is unreadable; left in place");
        return;
    }
    SqliteItemStore::Items items;
    for (auto const& [key, value] : parsed->asDictionary()) {
        // Only string values are imported; other values are skipped.
        if (value.isString())
            items.emplace_back(key, value.asString());
    }
    // On failure the file stays, so the next setRootPath imports it again.
    if (auto stored = store.addMissing(items); !stored) {
        logProblem("cannot import " + file.string() + ", kept for the next start: " + stored.error().message);
        return;
    }
    // A file that cannot be deleted is only logged, and it is read again on every later
    // setRootPath.
    if (auto removed = files.removeItemAtPath(file); !removed)
        logProblem("cannot delete the imported " + file.string() + ": " + removed.error().message);
}

}

Ref<TMBStorageDomain> TMBStorageDomain::create(std::string domain)
{
    return objc::adopt(new TMBStorageDomain(std::move(domain)));
}

TMBStorageDomain::TMBStorageDomain() = default;

TMBStorageDomain::TMBStorageDomain(std::string domain) : m_domain(std::move(domain)) { }

TMBStorageDomain::~TMBStorageDomain() = default;

void TMBStorageDomain::setRootPath(std::filesystem::path const& folder)
{
    auto& files = foundation::NSFileManager::defaultManager();
    if (auto made = files.createDirectoryAtPath(folder, true); !made)
        logProblem("cannot make the storage folder " + folder.string() + ": " + made.error().message);
    // Opening, importing and reading happen before the lock is taken, so callers are not blocked
    // by file work.
    auto store = openStore(folder / fileName);
    SqliteItemStore::Items stored;
    if (store) {
        importLegacyFile(folder / legacyFileName, *store);
        if (auto read = store->readAll())
            stored = std::move(read).value();
        else
            logProblem("cannot read the storage file of " + m_domain + ": " + read.error().message);
    }

    std::lock_guard lock(m_mutex);
    m_root = folder;
    m_store = std::move(store);
    // Items cleared before the store was open stay cleared.
    if (m_clearUnsaved)
        stored.clear();
    // Disk items come first in their order, skipping keys changed in memory, and then the
    // in-memory items follow. With disk {a:1, b:2} and setItem(b,9), setItem(c,3) before the root
    // was set, the result is a, b=9, c. A key removed earlier is also in m_unsaved, so its disk
    // value is skipped too.
    auto items = std::move(m_items);
    // The moved-from vector is cleared to make it surely empty before the items are put back.
    m_items.clear();
    m_positions.clear();
    // putLocked marks every merged key as unsaved, so the next write stores all of them again.
    for (auto& [key, value] : stored) {
        if (!m_unsaved.contains(key))
            putLocked(std::move(key), std::move(value));
    }
    for (auto& [key, value] : items)
        putLocked(std::move(key), std::move(value));
}

std::optional<std::filesystem::path> TMBStorageDomain::filePath() const
{
    std::lock_guard lock(m_mutex);
    // Without a root there is no file path.
    if (!m_root)
        return std::nullopt;
    return *m_root / fileName;
}

std::size_t TMBStorageDomain::length() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

std::optional<std::string> TMBStorageDomain::getItem(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    auto const found = m_positions.find(key);
    if (found == m_positions.end())
        return std::nullopt;
    return m_items[found->second].second;
}

void TMBStorageDomain::putLocked(std::string key, std::string value)
{
    // Every put marks the key unsaved, even when the value does not change.
    m_unsaved.insert(key);
    if (auto found = m_positions.find(key); found != m_positions.end()) {
        m_items[found->second].second = std::move(value);
        return;
    }
    // A new key is appended, and its position is the old size.
    m_positions.emplace(key, m_items.size());
    m_items.emplace_back(std::move(key), std::move(value));
}

bool TMBStorageDomain::eraseLocked(std::string_view key)
{
    auto const found = m_positions.find(key);
    if (found == m_positions.end())
        return false;
    std::size_t const position = found->second;
    // The removal is marked unsaved so that the next write deletes the key from the store.
    m_unsaved.insert(std::string(key));
    m_positions.erase(found);
    m_items.erase(m_items.begin() + std::ptrdiff_t(position));
    // Positions after the erased slot move down by one: erasing b from [a, b, c] moves c to index
    // 1.
    for (std::size_t i = position; i < m_items.size(); ++i)
        m_positions[m_items[i].first] = i;
    return true;
}

void TMBStorageDomain::setItem(std::string key, std::string value)
{
    std::lock_guard lock(m_mutex);
    // setItem changes memory only; the item reaches the store on a later write.
    putLocked(std::move(key), std::move(value));
}

foundation::ErrorOr<void> TMBStorageDomain::setItemPersistent(std::string key, std::string value)
{
    std::lock_guard lock(m_mutex);
    putLocked(std::move(key), std::move(value));
    // When the write fails, the item stays in memory and stays unsaved.
    return writeLocked();
}

bool TMBStorageDomain::removeItem(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // Removing an absent key answers false and writes nothing.
    if (!eraseLocked(key))
        return false;
    // A failed write is only logged; the removal still answers true.
    logFailedWrite(writeLocked());
    return true;
}

void TMBStorageDomain::clear()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_positions.clear();
    m_unsaved.clear();
    // The flag makes the next write empty the store, and it drops the disk items that a later
    // setRootPath reads.
    m_clearUnsaved = true;
    logFailedWrite(writeLocked());
}

std::vector<std::string> TMBStorageDomain::getAllKeys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    keys.reserve(m_items.size());
    for (auto const& item : m_items)
        keys.push_back(item.first);
    return keys;
}

std::optional<std::string> TMBStorageDomain::key(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    if (index >= m_items.size())
        return std::nullopt;
    return m_items[index].first;
}

foundation::ErrorOr<void> TMBStorageDomain::serialize()
{
    std::lock_guard lock(m_mutex);
    return writeLocked();
}

foundation::ErrorOr<void> TMBStorageDomain::writeLocked()
{
    // Error 1 means there is no root folder and error 3 means there is no store.
    if (!m_root)
        return foundation::Error { kStorageErrorDomain, 1, "storage domain " + m_domain + " has no root path" };
    if (!m_store)
        return foundation::Error { kStorageErrorDomain, 3, "storage domain " + m_domain + " has no store file" };
    // With nothing pending this succeeds without touching the store.
    if (m_unsaved.empty() && !m_clearUnsaved)
        return {};
    // Removals first, then the items in their order, so that new keys are stored in it too.
    std::vector<SqliteItemStore::Change> changes;
    std::vector<std::size_t> present;
    // Unsaved keys no longer present become removals, which is why removals come before any write.
    for (auto const& key : m_unsaved) {
        if (auto found = m_positions.find(key); found != m_positions.end())
            present.push_back(found->second);
        else
            changes.push_back({ key, std::nullopt });
    }
    // Positions are sorted so items are written in m_items order; with z at 0, a at 2 and x
    // removed, the list is x removed, then z, then a.
    std::sort(present.begin(), present.end());
    for (auto position : present)
        changes.push_back({ m_items[position].first, m_items[position].second });
    auto written = m_store->write(changes, m_clearUnsaved);
    // Pending state is cleared only on success, so the next write retries everything that failed.
    if (written) {
        m_unsaved.clear();
        m_clearUnsaved = false;
    }
    return written;
}

void TMBStorageDomain::logFailedWrite(foundation::ErrorOr<void> const& written) const
{
    if (!written)
        logProblem("storage domain " + m_domain + " kept a change unsaved: " + written.error().message);
}
