/*
 * Writes an error line to the system log under "runtime" that names the hook, the plugin and the
 * exception text.
 */
#include "runtime/plugin/plugin_hooks.h"

#include "platform/foundation/system_log.h"

namespace runtime {

void logHookFailure(TGPlugin const& plugin, objc::Sel hook, objc::Exception const& exception)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
        hook.name() + " of plugin " + plugin.name() + " raised " + exception.what());
}

}
