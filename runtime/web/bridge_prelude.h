#pragma once

// The script side of the bridge: a function expression that a fresh page context calls with
// (global, native) before the page runs. It defines vexa.bridge, vexa.host, console,
// setTimeout and clearTimeout over the native functions, and answers the private helpers the
// engine keeps out of the page's reach (deliver, encode, describeError, callPath, install).

#include <string>

namespace runtime {

std::string const& bridgePrelude();

}
