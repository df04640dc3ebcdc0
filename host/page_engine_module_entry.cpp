// The entry of the page engine module (host/page_engine_module.h): compiled into the module only.

#include "host/page_engine_module.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/webkit/glib_clock.h"
#include "runtime/webkit/virtual_display.h"
#include "runtime/webkit/webkit_cookie_jar.h"
#include "runtime/webkit/webkit_page_engine.h"
#include "runtime/webkit/webkit_process.h"

#include <cstdlib>

// Pages run in the browser engine, in offscreen windows on a display of their own when the
// process has none; its pixels are at the screen's scale.
extern "C" __attribute__((visibility("default"))) bool vexaStartPageEngine(host::PageEngineStart* started, std::string* failure)
{
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_SCALE", std::to_string(static_cast<int>(uikit::UIScreen::mainScreen()->scale())).c_str(), 0);
    auto display = runtime::webkit::VirtualDisplay::startIfNeeded();
    if (!display) {
        *failure = display.error().message;
        return false;
    }
    if (!runtime::webkit::startGtk()) {
        *failure = "the page engine cannot open the display";
        return false;
    }
    runtime::webkit::usePageEngine();
    network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->setJar(std::make_shared<runtime::webkit::WebKitCookieJar>());
    started->display = std::shared_ptr<runtime::webkit::VirtualDisplay>(std::move(display).value());
    started->clock = std::make_shared<runtime::webkit::GLibClock>();
    return true;
}
