/*
 * Keeps cookies in a vector in insertion order. put overwrites a cookie with the same identity in
 * its own slot to preserve that order, and remove erases every match.
 */
#include "platform/network/cookie_jar.h"

#include <algorithm>

namespace network {

void MemoryCookieJar::put(Ref<NSHTTPCookie> cookie)
{
    auto const same = std::find_if(m_cookies.begin(), m_cookies.end(), [&](auto const& kept) { return kept->isSameCookie(*cookie); });
    if (same == m_cookies.end())
        m_cookies.push_back(std::move(cookie));
    else
        *same = std::move(cookie);
}

void MemoryCookieJar::remove(NSHTTPCookie const& cookie)
{
    std::erase_if(m_cookies, [&](auto const& kept) { return kept->isSameCookie(cookie); });
}

}
