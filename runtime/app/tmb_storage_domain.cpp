#include "runtime/app/tmb_storage_domain.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBStorageDomain)

namespace {

constexpr char kStorageErrorDomain[] = "TMBStorageErrorDomain";

void logProblem(std::string const& text)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "storage", text);
}

}

Ref<TMBStorageDomain> TMBStorageDomain::create(std::string domain)
{
    return objc::adopt(new TMBStorageDomain(std::move(domain)));
}

std::ptrdiff_t TMBStorageDomain::findLocked(std::string_view key) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first == key)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void TMBStorageDomain::setRootPath(std::filesystem::path const& folder)
{
    auto& files = foundation::NSFileManager::defaultManager();
    if (auto made = files.createDirectoryAtPath(folder, true); !made)
        logProblem("cannot make the storage folder " + folder.string() + ": " + made.error().message);
    std::filesystem::path const file = folder / fileName;
    foundation::Value stored;
    if (files.fileExistsAtPath(file)) {
        auto bytes = files.contentsOfFileAtPath(file);
        auto parsed = bytes ? foundation::parseJson(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()))
                            : foundation::ErrorOr<foundation::Value>(bytes.error());
        if (parsed && parsed->isDictionary())
            stored = std::move(parsed).value();
        else
            logProblem("storage file " + file.string() + " is unreadable; starting empty");
    }

    std::lock_guard lock(m_mutex);
    m_root = folder;
    std::vector<std::pair<std::string, std::string>> merged;
    for (auto const& [key, value] : stored.asDictionary()) {
        if (value.isString() && findLocked(key) < 0)
            merged.emplace_back(key, value.asString());
    }
    m_items.insert(m_items.begin(), merged.begin(), merged.end());
}

std::optional<std::filesystem::path> TMBStorageDomain::filePath() const
{
    std::lock_guard lock(m_mutex);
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
    auto const index = findLocked(key);
    if (index < 0)
        return std::nullopt;
    return m_items[static_cast<std::size_t>(index)].second;
}

void TMBStorageDomain::setItem(std::string key, std::string value)
{
    std::lock_guard lock(m_mutex);
    auto const index = findLocked(key);
    if (index < 0)
        m_items.emplace_back(std::move(key), std::move(value));
    else
        m_items[static_cast<std::size_t>(index)].second = std::move(value);
}

foundation::ErrorOr<void> TMBStorageDomain::setItemPersistent(std::string key, std::string value)
{
    std::lock_guard lock(m_mutex);
    auto const index = findLocked(key);
    if (index < 0)
        m_items.emplace_back(std::move(key), std::move(value));
    else
        m_items[static_cast<std::size_t>(index)].second = std::move(value);
    return writeLocked();
}

bool TMBStorageDomain::removeItem(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    auto const index = findLocked(key);
    if (index < 0)
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

void TMBStorageDomain::clear()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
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

foundation::ErrorOr<void> TMBStorageDomain::writeLocked() const
{
    if (!m_root)
        return foundation::Error { kStorageErrorDomain, 1, "storage domain " + m_domain + " has no root path" };
    foundation::Value::Dictionary items;
    for (auto const& [key, value] : m_items)
        items.set(key, value);
    return foundation::NSFileManager::defaultManager().writeFileAtomically(*m_root / fileName,
        foundation::writeJson(foundation::Value(std::move(items))));
}
