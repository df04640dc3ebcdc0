#pragma once

// Private to this library: what the cookie classes ask of libsoup.

#include "platform/network/soup_library.h"

#include <memory>
#include <string_view>

namespace network {
class NSHTTPCookie;
}

namespace network::detail {

struct GUriDeleter {
    void operator()(GUri* uri) const { soup::g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriDeleter>;

// Null for text that is not an absolute URL.
GUriPtr parseGUri(std::string_view text);
// The same for a cookie's URL: a file URL names the local host (kFileCookieDomain).
GUriPtr parseCookieURL(std::string_view text);

// Whether a request to the URL carries the cookie: domain, path and the secure flag. Expiry
// is left to the store, which has the clock.
bool cookieAppliesTo(NSHTTPCookie const&, GUri* url);

}
