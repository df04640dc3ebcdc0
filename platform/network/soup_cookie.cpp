/*
 * Copies a libsoup cookie's fields into the store's property record; the strings are copied, so
 * the result outlives the libsoup cookie.
 */
#include "platform/network/soup_cookie.h"

#include "platform/network/soup_library.h"

namespace network {

NSHTTPCookie::Properties propertiesOfSoupCookie(SoupCookie* cookie)
{
    NSHTTPCookie::Properties properties;
    properties.name = soup::soup_cookie_get_name(cookie);
    properties.value = soup::soup_cookie_get_value(cookie);
    properties.domain = soup::soup_cookie_get_domain(cookie);
    properties.path = soup::soup_cookie_get_path(cookie);
    // With no expiry the field keeps its default and the cookie stays session-only; otherwise it
    // holds whole seconds since 1970.
    if (GDateTime* expires = soup::soup_cookie_get_expires(cookie))
        properties.expiresDate = static_cast<double>(soup::g_date_time_to_unix(expires));
    properties.secure = soup::soup_cookie_get_secure(cookie);
    properties.httpOnly = soup::soup_cookie_get_http_only(cookie);
    return properties;
}

}
