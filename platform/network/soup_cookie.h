#pragma once

// Cookies as libsoup holds them, read into the store's properties: for the code that holds
// libsoup's cookies (the response-header parser, the browser engine's cookie jar). Pure
// functions, safe from any thread.

#include "platform/network/ns_http_cookie.h"

typedef struct _SoupCookie SoupCookie;

namespace network {

// The store keeps the cookies of file pages under the local host's domain.
inline constexpr char kFileCookieDomain[] = "localhost";

// Name, value, domain, path, expiry and the Secure and HttpOnly flags.
NSHTTPCookie::Properties propertiesOfSoupCookie(SoupCookie*);

}
