/*
 * Hands TGCache, the one class registered here, to the objc registry.
 */
#include "bridge/cache/register_cache_classes.h"

#include "bridge/cache/tg_cache.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerCacheClasses()
{
    objc::registerClass<TGCache>();
}

}
