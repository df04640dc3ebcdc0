/*
 * Registers the XHR plugin and connection classes so both can be looked up by name.
 */
#include "bridge/xhr/register_xhr_classes.h"

#include "bridge/xhr/tg_xhr.h"
#include "bridge/xhr/tg_xhr_connection.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerXhrClasses()
{
    objc::registerClass<TGXHR>();
    objc::registerClass<TGXHRConnection>();
}

}
