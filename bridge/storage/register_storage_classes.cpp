/*
 * Registers the storage plugin class by name so it can be found at run time.
 */
#include "bridge/storage/register_storage_classes.h"

#include "bridge/storage/tgn_storage.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerStorageClasses()
{
    objc::registerClass<TGNStorage>();
}

}
