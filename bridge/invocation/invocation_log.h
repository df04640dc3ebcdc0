#pragma once

// The bridge's native diagnostics, to the system log (category "TGInvocation").

#include "platform/objc/exception.h"

#include <string_view>

namespace bridge::invocation {

void logCallFailure(std::string_view action, objc::Exception const& exception);

}
