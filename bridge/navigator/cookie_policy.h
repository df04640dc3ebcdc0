#pragma once

// Which cookies a page may read or change. Cookies are every site's secrets, so a page served
// from the web reaches only the cookies of its own site (registrable domain: a page of
// shop.example.com reaches those of example.com and its subdomains); a local page (a file:
// URL, the app's own) reaches every site's. A page without an address reaches none.
// Immutable; safe from any thread.

#include "platform/network/ns_http_cookie.h"

#include <optional>
#include <string>
#include <string_view>

class TGCookiePolicy {
public:
    // `pageURL`: the calling page's address (its frame's baseURL).
    explicit TGCookiePolicy(std::string_view pageURL);

    bool isLocalPage() const { return m_local; }
    // The cookies of this URL.
    bool mayUseCookiesOf(std::string_view url) const;
    bool mayUse(network::NSHTTPCookie const& cookie) const;

private:
    bool mayUseSite(std::string const& site) const;

    bool m_local { false };
    // The page's site; none for a local page or one without a host.
    std::optional<std::string> m_site;
};
