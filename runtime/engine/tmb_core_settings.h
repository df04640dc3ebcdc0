#pragma once

// The engine's settings: status bar, full screen, orientations and debug switches. The engine
// makes them from the first app's manifest "settings" (app_manifest.h); the shell and plugins
// read them and may change them at run time.
//
// Orientations and masks are the platform's (uikit::UIInterfaceOrientation, ...Mask).
//
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <string>

class TMBCoreSettings : public NSObject {
    OBJC_CLASS(TMBCoreSettings, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBCoreSettings>&);
    // Keys statusBarStyle, fullScreen, orientations (a mask), syncDebug, delayRegisterPush,
    // shortLinkService;
    // absent or mistyped keys keep their defaults.
    static Ref<TMBCoreSettings> create(foundation::Value const& settings);

    TMBCoreSettings() = default;

    // The platform's status bar style value; 0 by default.
    long statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(long style) { m_statusBarStyle = style; }
    bool fullScreen() const { return m_fullScreen; }
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    // The configured orientations, narrowed to the temporary mask while one is set (video full
    // screen). A temporary mask the configuration allows none of leaves the configured ones: the
    // interface of a portrait-only app stays portrait, and the player turns its own view.
    unsigned long supportedInterfaceOrientations() const;
    // The configured mask.
    void setSupportOrientations(unsigned long mask) { m_orientations = mask; }
    // Whether the app's configuration (not a temporary mask) allows the interface orientation.
    bool configSupportOrientation(long orientation) const;
    // 0 clears the temporary mask.
    void setTempOrientation(unsigned long mask) { m_tempOrientations = mask; }
    bool supportsOrientation(long orientation) const;
    bool syncDebug() const { return m_syncDebug; }
    void setSyncDebug(bool on) { m_syncDebug = on; }
    bool isDelayRegisterPush() const { return m_delayRegisterPush; }
    void setDelayRegisterPush(bool on) { m_delayRegisterPush = on; }
    // The address (scheme and host, no path) of the runtime vendor's short-link service, which
    // the share panel asks for short links of shared pages.
    static constexpr char kDefaultShortLinkService[] = "https://s.vexa.example";
    std::string const& shortLinkService() const { return m_shortLinkService; }
    void setShortLinkService(std::string address) { m_shortLinkService = std::move(address); }

private:
    long m_statusBarStyle { 0 };
    bool m_fullScreen { false };
    unsigned long m_orientations { uikit::UIInterfaceOrientationMaskPortrait };
    unsigned long m_tempOrientations { 0 };
    bool m_syncDebug { false };
    bool m_delayRegisterPush { false };
    std::string m_shortLinkService { kDefaultShortLinkService };
};
