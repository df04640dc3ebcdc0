#pragma once

// The patterns pages give to pick URLs out (the URLs a window intercepts, the requests a resource
// rule answers): a URL matches when the pattern occurs in it, each "*" of the pattern standing
// for any run of characters, none included. "shop" matches "https://a.test/shop/1";
// "https://a.test/*.png" matches "https://a.test/img/x.png?v=2". An empty pattern matches every
// URL.
//
// Pure function, safe from any thread. It uses nothing but the standard library: the page
// engine's extension in the page's own process compiles it too.

#include <string_view>

bool urlMatchesPattern(std::string_view url, std::string_view pattern);
