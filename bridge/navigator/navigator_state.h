#pragma once

// The facts of the app, the engine and the device that the navigator reads and changes but
// that the runtime stand-in does not keep (yet). Each is named after the runtime member it
// stands for; the shell and tests set them here until the runtime takes them over. One record
// per app and one for the engine, both kept in the engine's item store, so they end with the
// engine (TMBCore destoryEngine) and a new engine starts from the defaults.
//
// Threading: main thread only. Lifetime: the engine's item store holds the records.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_color.h"

#include <optional>
#include <set>
#include <string>

class TMBCoreApp;

// A side of the app's `safearea` settings set to this is not applied.
inline constexpr long kSafeAreaSideNotApplied = 2;

struct TGSafeAreaSettings {
    long top { 0 };
    long left { 0 };
    long bottom { 0 };
    long right { 0 };
};

class TGNavigatorAppState : public NSObject {
    OBJC_CLASS(TGNavigatorAppState, NSObject)
public:
    // The app's record, made on first use; null without an engine.
    static Ref<TGNavigatorAppState> of(TMBCoreApp const& app);

    TGNavigatorAppState() = default;

    // `statusBarMode`: 2 lays the page under the status bar (immersive).
    long statusBarMode { 0 };
    // `splashClosed`, set by doCloseSplashscreen.
    bool splashClosed { false };
    // `statusBarColor`; null until a page sets one.
    Ref<uikit::UIColor> statusBarColor;
    // The style the app context was last given with `setStatusBarStyle:`.
    long statusBarStyle { 0 };
    // `userAgent` and the check flag of the last `setCustumUserArgent:check:`.
    std::string userAgent;
    bool userAgentCheck { true };
    // `appSetting` `isTestVersion`; none for an app without `appSetting`.
    std::optional<bool> testVersion;
    // `appInfo` `safearea`.
    TGSafeAreaSettings safearea;
    // Frames whose `isTitleNViewAppendStatusbarHeight` is set, by frame id.
    std::set<std::string> framesAppendingStatusbarHeight;

    void doCloseSplashscreen() { splashClosed = true; }
};

class TGNavigatorEngineState : public NSObject {
    OBJC_CLASS(TGNavigatorEngineState, NSObject)
public:
    static constexpr int kDefaultShortcutServerPort = 13131;

    // The engine's record, made on first use; null without an engine.
    static Ref<TGNavigatorEngineState> current();

    TGNavigatorEngineState() = default;

    // `coreWindow`: none when the engine has none, else its `getBarVisble`.
    std::optional<bool> coreWindowBarVisible;
    // `rootViewEdgeInsets` of the engine.
    UIEdgeInsets rootViewEdgeInsets {};
    // `isCanCreateShortCut` and `isCreateShortCut`.
    bool canCreateShortCut { true };
    bool isCreateShortCut { false };
    // How often `startHttpServerForShortcut` was asked for (the stand-in serves nothing).
    int shortcutServerStarts { 0 };
    // The port of the runtime's loopback shortcut server; a setting so tests can pick a free one.
    int shortcutServerPort { kDefaultShortcutServerPort };
    // `deviceType` of JTDeviceOSInfo: the model code; 16 to 30 are the models with a notch.
    long deviceType { 0 };

    void startHttpServerForShortcut() { ++shortcutServerStarts; }
    bool hasNotchedModel() const { return deviceType >= 16 && deviceType <= 30; }
};
