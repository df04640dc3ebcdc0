/*
 * Builds WebURL values with libsoup's URI parser, and reduces hosts to their registrable domain
 * through libsoup's public-suffix lookup.
 */
#include "platform/network/web_url.h"

#include "platform/foundation/ascii_text.h"
#include "platform/network/soup_bridge.h"

#include "platform/network/soup_library.h"

#include <algorithm>
#include <cctype>

namespace network {

namespace {

std::string_view orEmpty(char const* text)
{
    // libsoup gives null for absent parts, such as the host of a file URL; these read as empty.
    return text ? text : "";
}

}

std::optional<WebURL> WebURL::parse(std::string_view text)
{
    auto uri = detail::parseGUri(text);
    if (!uri)
        return std::nullopt;
    WebURL url;
    url.scheme = foundation::asciiLowercased(orEmpty(soup::g_uri_get_scheme(uri.get())));
    url.host = foundation::asciiLowercased(orEmpty(soup::g_uri_get_host(uri.get())));
    url.path = orEmpty(soup::g_uri_get_path(uri.get()));
    if (url.path.empty())
        url.path = "/";
    return url;
}

std::string WebURL::site() const
{
    return siteOfHost(host);
}

std::string siteOfHost(std::string_view host)
{
    if (host.starts_with('.'))
        host.remove_prefix(1);
    std::string const owned = foundation::asciiLowercased(host);
    // An IP address or a suffix has no registrable domain; it is its own site.
    char const* base = soup::soup_tld_get_base_domain(owned.c_str(), nullptr);
    return base ? base : owned;
}

}
