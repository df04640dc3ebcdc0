#pragma once

// The process-wide set of storage domains, one per name (an app's id). Thread-safe.

#include "platform/foundation/error.h"
#include "platform/objc/object.h"

#include <string>

class TMBStorageDomain;

class StorageManager : public NSObject {
    OBJC_CLASS(StorageManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<StorageManager>&);

    // "activeStorageWithDomain:": the domain of that name, made when missing.
    static Ref<TMBStorageDomain> activeStorageWithDomain(std::string const& domain);
    // "storageWithDomain:": the domain if it was made, else null.
    static Ref<TMBStorageDomain> storageWithDomain(std::string const& domain);
    // "serializeStorageWithDomain:": writes the domain; an unknown domain is an error.
    static foundation::ErrorOr<void> serializeStorageWithDomain(std::string const& domain);
    // Forgets every domain (engine destruction, tests); unsaved items are lost.
    static void removeAllDomains();

    StorageManager() = default;
};
