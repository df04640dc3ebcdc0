/*
 * Builds cookies from response headers. A header is first split into separate cookie texts. Each
 * name and value is taken byte for byte from cookie_pair, and the other attributes come from
 * libsoup's parse against the response URL. A cookie is dropped when libsoup refuses it, when its
 * domain is a bare public suffix, or when it lacks a name or domain. Cookies are compared by name,
 * path and case-insensitive domain.
 */
#include "platform/network/ns_http_cookie.h"

#include "platform/network/cookie_pair.h"
#include "platform/network/soup_bridge.h"
#include "platform/network/soup_cookie.h"
#include "platform/objc/class_builder.h"
#include "platform/foundation/ns_string.h"

#include "platform/network/soup_library.h"

#include <string>

OBJC_DEFINE_CLASS(network::NSHTTPCookie)

namespace network {

namespace {

// A comma starts a new cookie when what follows, up to the next comma or semicolon, is a
// "name=value" pair; the comma of "Expires=Wed, 21 Oct 2015 ..." is followed by no "=".
std::vector<std::string_view> splitSetCookieHeader(std::string_view header)
{
    std::vector<std::string_view> cookies;
    std::size_t start = 0;
    for (std::size_t comma = header.find(','); comma != std::string_view::npos; comma = header.find(',', comma + 1)) {
        // For "a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT, b=2", the first comma is followed by "
        // 21 Oct 2015 07:28:00 GMT", which has no "=", so it stays inside the first cookie. The
        // second comma is followed by " b=2" and splits. When no comma or semicolon follows, the
        // length runs past the end and substr clamps it.
        std::string_view const next = header.substr(comma + 1, header.find_first_of(",;", comma + 1) - (comma + 1));
        if (next.find('=') == std::string_view::npos)
            continue;
        cookies.push_back(trimmedCookieText(header.substr(start, comma - start)));
        start = comma + 1;
    }
    // The text after the last splitting comma, or the whole header when none splits, always
    // becomes the last cookie.
    cookies.push_back(trimmedCookieText(header.substr(start)));
    return cookies;
}

// The attributes as libsoup read them; the name and value as the pair keeps them, every byte.
Ref<NSHTTPCookie> fromSoupCookie(SoupCookie* cookie, CookiePair pair)
{
    auto properties = propertiesOfSoupCookie(cookie);
    properties.name = std::move(pair.name);
    properties.value = std::move(pair.value);
    return NSHTTPCookie::cookieWithProperties(std::move(properties));
}

bool coversPublicSuffixOnly(std::string const& domain)
{
    // Only domain cookies are checked; a host-only domain without a leading dot passes even when
    // it names a suffix.
    return !domain.empty() && domain.front() == '.' && soup::soup_tld_domain_is_public_suffix(domain.c_str());
}

}

void NSHTTPCookie::defineMethods(objc::ClassBuilder<NSHTTPCookie>& b)
{
    b.method("name", &NSHTTPCookie::name);
    b.method("value", &NSHTTPCookie::value);
    b.method("domain", &NSHTTPCookie::domain);
    b.method("path", &NSHTTPCookie::path);
    b.method("isSessionOnly", &NSHTTPCookie::isSessionOnly);
    b.method("isSecure", &NSHTTPCookie::isSecure);
    b.method("isHTTPOnly", &NSHTTPCookie::isHTTPOnly);
}

Ref<NSHTTPCookie> NSHTTPCookie::cookieWithProperties(Properties properties)
{
    if (properties.name.empty() || properties.domain.empty())
        return nullptr;
    auto cookie = objc::make<NSHTTPCookie>();
    cookie->m_properties = std::move(properties);
    return cookie;
}

std::vector<Ref<NSHTTPCookie>> NSHTTPCookie::cookiesWithResponseHeader(std::string_view setCookie, std::string_view url)
{
    std::vector<Ref<NSHTTPCookie>> cookies;
    auto origin = detail::parseCookieURL(url);
    // libsoup needs an origin with a non-empty host to check Domain against, so such URLs give no
    // cookies.
    if (!origin || !soup::g_uri_get_host(origin.get()) || !*soup::g_uri_get_host(origin.get()))
        return cookies;
    for (std::string_view const text : splitSetCookieHeader(setCookie)) {
        auto pair = cookiePairOf(text);
        if (!pair)
            continue;
        // soup_cookie_parse takes a NUL-terminated string, which a string_view slice of the header
        // is not.
        std::string const owned(text);
        // libsoup refuses a Domain that does not cover the origin's host.
        SoupCookie* parsed = soup::soup_cookie_parse(owned.c_str(), origin.get());
        if (!parsed)
            continue;
        if (!coversPublicSuffixOnly(soup::soup_cookie_get_domain(parsed))) {
            // cookieWithProperties returns null for an empty name or domain, so such cookies are
            // skipped.
            if (auto cookie = fromSoupCookie(parsed, std::move(*pair)))
                cookies.push_back(std::move(cookie));
        }
        // Reached whether the cookie was kept or dropped, so each parsed cookie is freed once.
        soup::soup_cookie_free(parsed);
    }
    return cookies;
}

bool NSHTTPCookie::isSameCookie(NSHTTPCookie const& other) const
{
    // Name and path compare byte for byte; the domain comparison ignores ASCII case.
    return name() == other.name() && path() == other.path() && soup::g_ascii_strcasecmp(domain().c_str(), other.domain().c_str()) == 0;
}

bool NSHTTPCookie::isExpiredAt(double secondsSince1970) const
{
    // A session cookie never expires here, and one whose date equals the given time already counts
    // as expired.
    return m_properties.expiresDate && *m_properties.expiresDate <= secondsSince1970;
}

std::string NSHTTPCookie::description() const
{
    return "<NSHTTPCookie " + name() + "=" + value() + "; domain=" + domain() + "; path=" + path() + ">";
}

}
