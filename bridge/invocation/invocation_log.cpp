/*
 * Writes a failed call to the system log at error level under "TGInvocation", as the action, then
 * " failed: ", then the exception's message.
 */
#include "bridge/invocation/invocation_log.h"

#include "platform/foundation/system_log.h"

#include <string>

namespace bridge::invocation {

void logCallFailure(std::string_view action, objc::Exception const& exception)
{
    std::string text(action);
    text += " failed: ";
    text += exception.what();
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "TGInvocation", text);
}

}
