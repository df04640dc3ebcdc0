#pragma once

// The browser engine's cookie store as the jar of the app's cookie store
// (platform/network/cookie_jar.h): cookies pages set in document.cookie are the navigator's, and
// the other way round, and clearing the cache clears both. The engine keeps them in its
// persistent store under the sandbox (webkit_process.h). Every call waits for the engine's
// answer, handling GLib's events meanwhile: main thread only.

#include "platform/network/cookie_jar.h"

namespace runtime::webkit {

class WebKitCookieJar final : public network::CookieJar {
public:
    std::vector<Ref<network::NSHTTPCookie>> all() override;
    void put(Ref<network::NSHTTPCookie> cookie) override;
    void remove(network::NSHTTPCookie const& cookie) override;
    void removeAll() override;
};

}
