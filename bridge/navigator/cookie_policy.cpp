/*
 * Parses the page URL once into a local flag or a site; each check turns its target URL or cookie
 * domain into a site and compares the two.
 */
#include "bridge/navigator/cookie_policy.h"

#include "platform/network/web_url.h"

TGCookiePolicy::TGCookiePolicy(std::string_view pageURL)
{
    auto const page = network::WebURL::parse(pageURL);
    if (!page)
        return;
    m_local = page->isFile();
    if (!m_local && !page->host.empty())
        m_site = page->site();
}

bool TGCookiePolicy::mayUseCookiesOf(std::string_view url) const
{
    auto const target = network::WebURL::parse(url);
    return target && mayUseSite(target->site());
}

bool TGCookiePolicy::mayUse(network::NSHTTPCookie const& cookie) const
{
    return mayUseSite(network::siteOfHost(cookie.domain()));
}

bool TGCookiePolicy::mayUseSite(std::string const& site) const
{
    // An empty target site never matches, so only a local page reaches it.
    return m_local || (m_site && !site.empty() && *m_site == site);
}
