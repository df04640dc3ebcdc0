#pragma once

// The browser engine's cookie store as the jar of the app's cookie store
// (platform/network/cookie_jar.h): cookies pages set in document.cookie are the navigator's, and
// the other way round, and clearing the cache clears both. The engine keeps them in its
// persistent store under the sandbox (webkit_process.h). Every call waits for the engine's
// answer, handling GLib's events meanwhile: main thread only.
//
// The engine tells no cookie's creation and lists its cookies by domain, so the jar keeps the
// order of creation itself. A cookie the engine made on its own (a page's document.cookie, a
// response's header, one kept from an earlier run) counts as made when the jar first sees it,
// before any it is given after; cookies first seen together keep the engine's order, which is
// theirs within each domain.

#include "platform/network/cookie_jar.h"

#include <cstdint>
#include <map>
#include <string>

namespace runtime::webkit {

class WebKitCookieJar final : public network::CookieJar {
public:
    std::vector<Ref<network::NSHTTPCookie>> all() override;
    void put(Ref<network::NSHTTPCookie> cookie) override;
    void remove(network::NSHTTPCookie const& cookie) override;
    void removeAll() override;

private:
    std::vector<Ref<network::NSHTTPCookie>> engineCookies();

    // Each cookie seen (by name, domain and path) to its place in the order of creation.
    std::map<std::string, std::uint64_t> m_created;
    std::uint64_t m_nextCreated { 0 };
};

}
