#include "platform/network/soup_cookie.h"

#include <libsoup/soup.h>

namespace network {

NSHTTPCookie::Properties propertiesOfSoupCookie(SoupCookie* cookie)
{
    NSHTTPCookie::Properties properties;
    properties.name = soup_cookie_get_name(cookie);
    properties.value = soup_cookie_get_value(cookie);
    properties.domain = soup_cookie_get_domain(cookie);
    properties.path = soup_cookie_get_path(cookie);
    if (GDateTime* expires = soup_cookie_get_expires(cookie))
        properties.expiresDate = static_cast<double>(g_date_time_to_unix(expires));
    properties.secure = soup_cookie_get_secure(cookie);
    properties.httpOnly = soup_cookie_get_http_only(cookie);
    return properties;
}

}
