#pragma once

// The app's cookie store: the cookies of every site, shared by the navigator, the cache
// clearing and whatever else makes requests. A cookie replaces a stored one with the same
// name, domain and path; an already expired cookie only removes that one. Expired cookies are
// never answered and are dropped as they are met. Session-only cookies last until the app's
// session ends (endSession, which a test calls where the app would quit).
//
// Threading: every member is safe from any thread. Lifetime: the shared store lives for the
// whole process.

#include "platform/network/cookie_jar.h"
#include "platform/network/ns_http_cookie.h"
#include "platform/objc/object.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace network {

class NSHTTPCookieStorage : public NSObject {
    OBJC_CLASS(NSHTTPCookieStorage, NSObject)
public:
    // Seconds since 1970.
    using Clock = std::function<double()>;

    static void defineMethods(objc::ClassBuilder<NSHTTPCookieStorage>&);
    static Ref<NSHTTPCookieStorage> sharedHTTPCookieStorage();

    NSHTTPCookieStorage();

    // Every live cookie, in the order they were first stored.
    std::vector<Ref<NSHTTPCookie>> cookies();
    // The cookies a request to the URL would carry, longer paths first, then those created
    // earlier; empty for text that is not an absolute URL with a host.
    std::vector<Ref<NSHTTPCookie>> cookiesForURL(std::string_view url);
    void setCookie(Ref<NSHTTPCookie> cookie);
    // Removes the stored cookie with the same name, domain and path.
    void deleteCookie(NSHTTPCookie const& cookie);
    // Every cookie of every site (cache clearing).
    void removeAllCookies();
    // The app's session is over: session-only cookies go.
    void endSession();

    // Test face: the clock expiry is judged by (the system's wall clock by default).
    void setClock(Clock clock);
    // Where the cookies are kept (cookie_jar.h); null puts back a jar in memory. The host sets
    // the browser engine's jar before any page runs.
    void setJar(std::shared_ptr<CookieJar> jar);

private:
    // Needs m_mutex held. Expired cookies are dropped as they are met.
    std::vector<Ref<NSHTTPCookie>> liveCookies();

    std::mutex m_mutex;
    Clock m_clock;
    std::shared_ptr<CookieJar> m_jar;
};

}
