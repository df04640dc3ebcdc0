#pragma once

// The runtime's home-screen shortcut page: a page on its loopback HTTP server that takes the
// shortcut's options as its query. Pure functions; safe from any thread.

#include "platform/foundation/value.h"

#include <string>
#include <string_view>

// "http://127.0.0.1:<port>/mKsHotCut.html?" and the options as pretty-printed JSON,
// percent-escaped in UTF-8.
std::string shortcutPageAddress(foundation::Value::Dictionary const& options, int port);

// Every byte but ASCII letters, digits and "-._~" as %XX, so "!*'();:@&=+$,/?%#[] " and
// anything else that would end or change the query are escaped.
std::string percentEscaped(std::string_view text);
