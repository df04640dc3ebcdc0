#pragma once

// The navigator plugin: answers pages' questions about the device and the app window and
// carries out small window-level requests: safe-area insets, the status bar (style, colour,
// height, immersion), the notch, full screen, the splash screen, the user agent, the shared
// cookie store, the interface style, the orientation, a home-screen shortcut and permission
// checks (tg_permission_probe.h). It keeps no state of its own: everything is read from or
// written to the engine, the app and the platform (navigator_state.h for what the runtime
// stand-in does not keep).
//
// Synchronous actions answer at once; "bytes" answers are texts the page receives as they
// stand. Wrong argument types leave a request without effect; nothing is raised to the page.
// Cookies: a page reaches only its own site's cookies unless it is a local page
// (cookie_policy.h); whole-store removals from a web page remove only its own site's cookies.
//
// Threading: actions run on the main thread; setUserAgent: and getUiStyle: do their work there
// and wait for it when called from elsewhere. Lifetime: the frame owns the plugin; the plugin
// lets go of its frame and app when its own frame starts closing.

#include "platform/foundation/ns_data.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

class TGCookiePolicy;
class TGNavigatorAppState;

class TGNavigator : public TGPlugin {
    OBJC_CLASS(TGNavigator, TGPlugin)
public:
    using Data = Ref<foundation::NSData>;

    static void defineMethods(objc::ClassBuilder<TGNavigator>&);

    TGNavigator() = default;

    // The window and the device.
    Data getSafeAreaInsets(Ref<TGMethod>);
    Data getOrientation(Ref<TGMethod>);
    Data hasNotchInScreen(Ref<TGMethod>);
    Data isFullScreen(Ref<TGMethod>);
    Data getUiStyle(Ref<TGMethod>);
    Data isSimulator(Ref<TGMethod>);
    // [boolean number]: the engine's full screen, then system event 13 to it.
    void setFullscreen(Ref<TGMethod>);

    // The status bar.
    Data getStatusBarStyle(Ref<TGMethod>);
    Data getStatusBarBackground(Ref<TGMethod>);
    Data getStatusbarHeight(Ref<TGMethod>);
    Data isImmersedStatusbar(Ref<TGMethod>);
    // [style text].
    void setStatusBarStyle(Ref<TGMethod>);
    // [CSS colour text].
    void setStatusBarBackground(Ref<TGMethod>);

    // The app.
    Data isBackground(Ref<TGMethod>);
    Data hasSplashscreen(Ref<TGMethod>);
    void closeSplashscreen(Ref<TGMethod>);
    // [user agent, flag].
    Data setUserAgent(Ref<TGMethod>);
    Data getUserAgent(Ref<TGMethod>);

    // Cookies. getCookie: [URL] answers bytes of "name=value; ..." or null.
    Data getCookie(Ref<TGMethod>);
    // [URL, "Set-Cookie" text].
    void setCookie(Ref<TGMethod>);
    // [URL].
    void removeCookie(Ref<TGMethod>);
    void removeSessionCookie(Ref<TGMethod>);
    void removeAllCookie(Ref<TGMethod>);

    // Permissions. checkPermission: [name]; requestPermission: [any, callback id].
    Data checkPermission(Ref<TGMethod>);
    void requestPermission(Ref<TGMethod>);

    // [options, callback id]: opens the runtime's shortcut page; always answers status 2
    // {"result": "unknown", "sure": false} (with "code" -1 when the page cannot be opened).
    void createShortcut(Ref<TGMethod>);

    void onOwnFrameWillClose() override;

private:
    Ref<TGNavigatorAppState> appState() const;
    TGCookiePolicy cookiePolicy() const;
};
