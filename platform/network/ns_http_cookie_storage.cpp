/*
 * Keeps the process-wide cookie store. Every call takes m_mutex and works through the current jar,
 * while the store decides expiry with a replaceable clock. Reads go through liveCookies, which
 * deletes expired cookies from the jar as it lists them, so expiry is applied when cookies are
 * read rather than by a timer.
 */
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
    // Made on the first call and never released, so the shared store outlives every caller;
    // initialisation of a static local happens only once even across threads.
    static NSHTTPCookieStorage* const shared = objc::make<NSHTTPCookieStorage>().leakRef();
    return Ref<NSHTTPCookieStorage>(shared);
}

NSHTTPCookieStorage::NSHTTPCookieStorage()
    : m_clock(wallClock)
    , m_jar(std::make_shared<MemoryCookieJar>())
{
}

void NSHTTPCookieStorage::setJar(std::shared_ptr<CookieJar> jar)
{
    std::lock_guard lock(m_mutex);
    // A null jar falls back to a fresh memory jar; the replaced jar's cookies are not carried
    // over.
    m_jar = jar ? std::move(jar) : std::make_shared<MemoryCookieJar>();
}

// The caller must hold m_mutex. The loop runs over the copy returned by all(), so removing from
// the jar inside it does not disturb the iteration.
std::vector<Ref<NSHTTPCookie>> NSHTTPCookieStorage::liveCookies()
{
    double const now = m_clock();
    std::vector<Ref<NSHTTPCookie>> live;
    for (auto& cookie : m_jar->all()) {
        if (cookie->isExpiredAt(now))
            m_jar->remove(*cookie);
        else
            live.push_back(std::move(cookie));
    }
    return live;
}

std::vector<Ref<NSHTTPCookie>> NSHTTPCookieStorage::cookies()
{
    std::lock_guard lock(m_mutex);
    return liveCookies();
}

std::vector<Ref<NSHTTPCookie>> NSHTTPCookieStorage::cookiesForURL(std::string_view url)
{
    std::vector<Ref<NSHTTPCookie>> matching;
    auto uri = detail::parseCookieURL(url);
    if (!uri)
        return matching;
    std::lock_guard lock(m_mutex);
    for (auto& cookie : liveCookies()) {
        if (detail::cookieAppliesTo(*cookie, uri.get()))
            matching.push_back(std::move(cookie));
    }
    // Longer paths come first; stable_sort keeps the jar's creation order among equal path
    // lengths.
    std::stable_sort(matching.begin(), matching.end(),
        [](auto const& a, auto const& b) { return a->path().size() > b->path().size(); });
    return matching;
}

void NSHTTPCookieStorage::setCookie(Ref<NSHTTPCookie> cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    // A cookie that has already expired when it arrives deletes its stored match instead of being
    // kept.
    if (cookie->isExpiredAt(m_clock()))
        m_jar->remove(*cookie);
    else
        m_jar->put(std::move(cookie));
}

void NSHTTPCookieStorage::deleteCookie(NSHTTPCookie const& cookie)
{
    std::lock_guard lock(m_mutex);
    m_jar->remove(cookie);
}

void NSHTTPCookieStorage::removeAllCookies()
{
    std::lock_guard lock(m_mutex);
    m_jar->removeAll();
}

void NSHTTPCookieStorage::endSession()
{
    std::lock_guard lock(m_mutex);
    for (auto const& cookie : m_jar->all()) {
        // Only cookies without an expiry date are dropped.
        if (cookie->isSessionOnly())
            m_jar->remove(*cookie);
    }
}

void NSHTTPCookieStorage::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    // A null clock restores the wall clock, so m_clock is never empty.
    m_clock = clock ? std::move(clock) : Clock(wallClock);
}

}
