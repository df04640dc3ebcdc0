#include "platform/network/ns_http_cookie_storage.h"

#include "platform/network/soup_bridge.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <chrono>

OBJC_DEFINE_CLASS(network::NSHTTPCookieStorage)

namespace network {

namespace {

double wallClock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}

void NSHTTPCookieStorage::defineMethods(objc::ClassBuilder<NSHTTPCookieStorage>& b)
{
    b.classMethod("sharedHTTPCookieStorage", &NSHTTPCookieStorage::sharedHTTPCookieStorage);
    b.method("removeAllCookies", &NSHTTPCookieStorage::removeAllCookies);
}

Ref<NSHTTPCookieStorage> NSHTTPCookieStorage::sharedHTTPCookieStorage()
{
    static NSHTTPCookieStorage* const shared = objc::make<NSHTTPCookieStorage>().leakRef();
    return Ref<NSHTTPCookieStorage>(shared);
}

NSHTTPCookieStorage::NSHTTPCookieStorage()
    : m_clock(wallClock)
{
}

std::vector<Ref<NSHTTPCookie>> NSHTTPCookieStorage::cookies()
{
    std::lock_guard lock(m_mutex);
    dropExpired();
    return m_cookies;
}

std::vector<Ref<NSHTTPCookie>> NSHTTPCookieStorage::cookiesForURL(std::string_view url)
{
    std::vector<Ref<NSHTTPCookie>> matching;
    auto uri = detail::parseGUri(url);
    if (!uri)
        return matching;
    std::lock_guard lock(m_mutex);
    dropExpired();
    for (auto const& cookie : m_cookies) {
        if (detail::cookieAppliesTo(*cookie, uri.get()))
            matching.push_back(cookie);
    }
    std::stable_sort(matching.begin(), matching.end(),
        [](auto const& a, auto const& b) { return a->path().size() > b->path().size(); });
    return matching;
}

void NSHTTPCookieStorage::setCookie(Ref<NSHTTPCookie> cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    bool const expired = cookie->isExpiredAt(m_clock());
    auto const same = std::find_if(m_cookies.begin(), m_cookies.end(), [&](auto const& stored) { return stored->isSameCookie(*cookie); });
    if (same == m_cookies.end()) {
        if (!expired)
            m_cookies.push_back(std::move(cookie));
    } else if (expired) {
        m_cookies.erase(same);
    } else {
        *same = std::move(cookie);
    }
}

void NSHTTPCookieStorage::deleteCookie(NSHTTPCookie const& cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_cookies, [&](auto const& stored) { return stored->isSameCookie(cookie); });
}

void NSHTTPCookieStorage::removeAllCookies()
{
    std::lock_guard lock(m_mutex);
    m_cookies.clear();
}

void NSHTTPCookieStorage::endSession()
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_cookies, [](auto const& stored) { return stored->isSessionOnly(); });
}

void NSHTTPCookieStorage::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = clock ? std::move(clock) : Clock(wallClock);
}

void NSHTTPCookieStorage::dropExpired()
{
    double const now = m_clock();
    std::erase_if(m_cookies, [now](auto const& stored) { return stored->isExpiredAt(now); });
}

}
