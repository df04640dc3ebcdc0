#pragma once

// What every page engine of the process shares: GTK, started once on the main thread, and one
// web context whose data (cookies included) lives in the current sandbox's Library. Main thread
// only; the first call needs a display (the host provides one).

#include <chrono>
#include <functional>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitCookieManager WebKitCookieManager;

namespace runtime::webkit {

// False when GTK cannot start (no display).
bool startGtk();
WebKitWebContext* webContext();
WebKitCookieManager* cookieManager();

// Handles GLib's events on the main thread until done() holds or the time is up; answers done().
// For the few answers the engine must wait for (a snapshot, the cookie store).
bool pumpUntil(std::function<bool()> const& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}
