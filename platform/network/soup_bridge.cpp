/*
 * Adapts the store's cookies and URLs to libsoup. URL text becomes a GUri that unrefs itself. A
 * stored cookie is rebuilt as a short-lived libsoup cookie, so libsoup can judge domain, path and
 * secure matching.
 */
#include "platform/network/soup_bridge.h"

#include "platform/network/ns_http_cookie.h"
#include "platform/network/soup_cookie.h"

#include "platform/network/soup_library.h"

#include <string>

namespace network::detail {

GUriPtr parseGUri(std::string_view text)
{
    // g_uri_parse needs a NUL-terminated string, which a string_view does not promise, hence the
    // copy.
    std::string const owned(text);
    return GUriPtr(soup::g_uri_parse(owned.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
}

GUriPtr parseCookieURL(std::string_view text)
{
    constexpr std::string_view kLocalFile = "file:///";
    if (!text.starts_with(kLocalFile))
        return parseGUri(text);
    return parseGUri("file://" + std::string(kFileCookieDomain) + std::string(text.substr(kLocalFile.size() - 1)));
}

bool cookieAppliesTo(NSHTTPCookie const& cookie, GUri* url)
{
    // A session cookie, so that libsoup's own clock does not overrule the store's.
    SoupCookie* soupCookie = soup::soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), cookie.domain().c_str(),
        cookie.path().c_str(), -1);
    soup::soup_cookie_set_secure(soupCookie, cookie.isSecure());
    // applies_to_uri leaves the domain to the caller.
    char const* host = soup::g_uri_get_host(url);
    // A URL without a host never matches, and libsoup is never asked about it.
    bool const applies = host && soup::soup_cookie_domain_matches(soupCookie, host) && soup::soup_cookie_applies_to_uri(soupCookie, url);
    soup::soup_cookie_free(soupCookie);
    return applies;
}

}
