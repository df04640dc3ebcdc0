/*
 * Keeps one TMBStorageDomain per name in a static map guarded by a mutex, so every thread shares
 * the same domain object. activeStorageWithDomain makes a domain on first request,
 * storageWithDomain only looks one up, and removeAllDomains drops the map's references.
 */
#include "runtime/app/storage_manager.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_storage_domain.h"

#include <map>
#include <mutex>

OBJC_DEFINE_CLASS(StorageManager)

namespace {

struct Domains {
    std::mutex mutex;
    std::map<std::string, Ref<TMBStorageDomain>, std::less<>> byName;
};

Domains& domains()
{
    static Domains instance;
    return instance;
}

}

void StorageManager::defineMethods(objc::ClassBuilder<StorageManager>& b)
{
    b.classMethod("activeStorageWithDomain:", &StorageManager::activeStorageWithDomain);
    b.classMethod("storageWithDomain:", &StorageManager::storageWithDomain);
}

Ref<TMBStorageDomain> StorageManager::activeStorageWithDomain(std::string const& domain)
{
    auto& all = domains();
    std::lock_guard lock(all.mutex);
    // operator[] inserts an empty entry for a new name, which is then filled in place.
    auto& entry = all.byName[domain];
    if (!entry)
        entry = TMBStorageDomain::create(domain);
    return entry;
}

Ref<TMBStorageDomain> StorageManager::storageWithDomain(std::string const& domain)
{
    auto& all = domains();
    std::lock_guard lock(all.mutex);
    auto found = all.byName.find(domain);
    return found == all.byName.end() ? nullptr : found->second;
}

foundation::ErrorOr<void> StorageManager::serializeStorageWithDomain(std::string const& domain)
{
    // The lookup takes the lock and releases it, so serialize runs without holding the map's
    // mutex.
    auto storage = storageWithDomain(domain);
    if (!storage)
        return foundation::Error { "TMBStorageErrorDomain", 2, "no storage domain " + domain };
    return storage->serialize();
}

void StorageManager::removeAllDomains()
{
    auto& all = domains();
    std::lock_guard lock(all.mutex);
    // Domains still referenced elsewhere stay alive; only the map forgets them.
    all.byName.clear();
}
