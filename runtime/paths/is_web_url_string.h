#pragma once

// The runtime's isWebUrlString text test: whether a text is a web address (http or https,
// compared ignoring case, with something after "://").

#include <string_view>

bool isWebUrlString(std::string_view text);
