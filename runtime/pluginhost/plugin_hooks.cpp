/*
 * Writes the error log line for a plugin hook that raised, naming the hook, the plugin's class and
 * the exception text.
 */
#include "runtime/pluginhost/plugin_hooks.h"

#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"

namespace runtime {

void logHookFailure(NSObject const& plugin, objc::Sel hook, objc::Exception const& exception)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
        hook.name() + " of " + plugin.isa()->name() + " raised " + exception.what());
}

}
