/*
 * Reads and changes the engine's cookie store through its cookie manager, making each asynchronous
 * operation synchronous by pumping until its callback sets a flag, and keeps a creation order of
 * its own. m_created maps each cookie's name, domain and path to a number drawn from
 * m_nextCreated. all() sorts the engine's cookies by those numbers, numbering new ones next and
 * dropping entries the engine no longer holds. put and remove keep the map in step, and removeAll
 * empties it once the store is cleared.
 */
#include "runtime/webkit/webkit_cookie_jar.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/network/soup_cookie.h"
#include "runtime/webkit/webkit_page_engine.h"
#include "runtime/webkit/webkit_process.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace runtime::webkit {

namespace {

using network::kFileCookieDomain;
using network::NSHTTPCookie;

struct SoupCookieDeleter {
    void operator()(SoupCookie* cookie) const { soup_cookie_free(cookie); }
};
using SoupCookiePtr = std::unique_ptr<SoupCookie, SoupCookieDeleter>;

// File pages' cookies have no domain in the engine and the local host's in the app's store.
SoupCookiePtr soupCookieOf(NSHTTPCookie const& cookie)
{
    std::string const domain = cookie.domain() == kFileCookieDomain ? std::string() : cookie.domain();
    // A max age of -1 makes a session cookie; an expiry date set below overrides that.
    SoupCookiePtr made(soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), domain.c_str(), cookie.path().c_str(), -1));
    if (auto const expires = cookie.expiresDate()) {
        // The date is taken as whole seconds since the Unix epoch.
        GDateTime* when = g_date_time_new_from_unix_utc(static_cast<gint64>(*expires));
        soup_cookie_set_expires(made.get(), when);
        g_date_time_unref(when);
    }
    soup_cookie_set_secure(made.get(), cookie.isSecure());
    soup_cookie_set_http_only(made.get(), cookie.isHTTPOnly());
    return made;
}

Ref<NSHTTPCookie> cookieOf(SoupCookie* cookie)
{
    auto properties = network::propertiesOfSoupCookie(cookie);
    if (properties.domain.empty())
        properties.domain = kFileCookieDomain;
    return NSHTTPCookie::cookieWithProperties(std::move(properties));
}

// Waits for an operation of the engine's cookie store; its callback sets `done`.
struct Wait {
    bool done { false };
    // Owned here once set and freed in engineCookies; null when the store is empty or the read
    // failed.
    GList* cookies { nullptr };
};

// The callbacks hold a pointer to the caller's stack Wait, so waiting here before returning keeps
// that pointer valid.
void waitFor(Wait& wait) { pumpUntil([&] { return wait.done; }); }

std::string identityOf(NSHTTPCookie const& cookie)
{
    // The NUL separators keep name "ab" with domain "c" apart from name "a" with domain "bc".
    return cookie.name() + '\0' + cookie.domain() + '\0' + cookie.path();
}

}

std::vector<Ref<NSHTTPCookie>> WebKitCookieJar::all()
{
    auto cookies = engineCookies();
    // Only what the engine still keeps stays in line.
    std::map<std::string, std::uint64_t> created;
    std::vector<std::pair<std::uint64_t, Ref<NSHTTPCookie>>> ordered;
    ordered.reserve(cookies.size());
    for (auto& cookie : cookies) {
        auto identity = identityOf(*cookie);
        auto const seen = m_created.find(identity);
        // With m_created {a:0, b:1}, m_nextCreated 2 and the engine holding b and c: b keeps 1, c
        // gets 2, a is dropped, and the order is b, c.
        auto const place = seen != m_created.end() ? seen->second : m_nextCreated++;
        created.emplace(std::move(identity), place);
        ordered.emplace_back(place, std::move(cookie));
    }
    m_created = std::move(created);
    // Two cookies with one identity share a place; the stable sort keeps them in the engine's
    // order.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    // The elements were moved into ordered, so the vector is emptied and refilled in the sorted
    // order.
    cookies.clear();
    for (auto& [place, cookie] : ordered)
        cookies.push_back(std::move(cookie));
    return cookies;
}

std::vector<Ref<NSHTTPCookie>> WebKitCookieJar::engineCookies()
{
    VX_CHECK_MAIN_THREAD();
    Wait wait;
    webkit_cookie_manager_get_all_cookies(cookieManager(), nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* wait = static_cast<Wait*>(data);
        wait->cookies = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        wait->done = true;
    }, &wait);
    waitFor(wait);
    std::vector<Ref<NSHTTPCookie>> cookies;
    for (GList* item = wait.cookies; item; item = item->next) {
        // A null cookie from the conversion is skipped.
        if (auto cookie = cookieOf(static_cast<SoupCookie*>(item->data)))
            cookies.push_back(std::move(cookie));
    }
    g_list_free_full(wait.cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    return cookies;
}

void WebKitCookieJar::put(Ref<NSHTTPCookie> cookie)
{
    VX_CHECK_MAIN_THREAD();
    // What the engine made meanwhile came first; a replacement keeps the place it takes over.
    all();
    if (auto identity = identityOf(*cookie); !m_created.contains(identity))
        m_created.emplace(std::move(identity), m_nextCreated++);
    auto soup = soupCookieOf(*cookie);
    Wait wait;
    // A failed add is not reported; put returns once the callback runs either way.
    webkit_cookie_manager_add_cookie(cookieManager(), soup.get(), nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        static_cast<Wait*>(data)->done = true;
    }, &wait);
    waitFor(wait);
}

void WebKitCookieJar::remove(NSHTTPCookie const& cookie)
{
    VX_CHECK_MAIN_THREAD();
    // The identity is forgotten even when the engine's delete fails.
    m_created.erase(identityOf(cookie));
    auto soup = soupCookieOf(cookie);
    Wait wait;
    webkit_cookie_manager_delete_cookie(cookieManager(), soup.get(), nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        static_cast<Wait*>(data)->done = true;
    }, &wait);
    waitFor(wait);
}

void WebKitCookieJar::removeAll()
{
    VX_CHECK_MAIN_THREAD();
    Wait wait;
    auto* manager = webkit_web_context_get_website_data_manager(webContext());
    // A timespan of 0 clears cookies of every age.
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        static_cast<Wait*>(data)->done = true;
    }, &wait);
    waitFor(wait);
    // m_nextCreated is not reset, so cookies made afterwards get numbers past every earlier one.
    m_created.clear();
    // Pages hear of a clearing only after it is done; their documents read the cleared store once
    // they have.
    settleOpenPages();
}

}
