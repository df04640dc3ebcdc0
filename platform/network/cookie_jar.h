#pragma once

// Where the cookie store (ns_http_cookie_storage.h) keeps its cookies. In memory unless a browser
// engine puts its own jar behind the store, so that its pages and the plugins see one set of
// cookies. The store judges expiry and matching; a jar only keeps.
//
// Threading: the store calls its jar under its own lock, from the thread its caller is on.

#include "platform/network/ns_http_cookie.h"

#include <vector>

namespace network {

class CookieJar {
public:
    virtual ~CookieJar() = default;

    // Every kept cookie, in the order they were created; one that replaced another keeps the
    // place of the one it replaced. The store's answers for a URL rely on it.
    virtual std::vector<Ref<NSHTTPCookie>> all() = 0;
    // Keeps the cookie in place of one with the same name, domain and path.
    virtual void put(Ref<NSHTTPCookie> cookie) = 0;
    // Drops the kept cookie with the same name, domain and path.
    virtual void remove(NSHTTPCookie const& cookie) = 0;
    virtual void removeAll() = 0;
};

// The jar of a process without a browser engine.
class MemoryCookieJar final : public CookieJar {
public:
    std::vector<Ref<NSHTTPCookie>> all() override { return m_cookies; }
    void put(Ref<NSHTTPCookie> cookie) override;
    void remove(NSHTTPCookie const& cookie) override;
    void removeAll() override { m_cookies.clear(); }

private:
    std::vector<Ref<NSHTTPCookie>> m_cookies;
};

}
