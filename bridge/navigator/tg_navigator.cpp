/*
 * Implements the navigator plugin's script actions. Each action reads the engine
 * (TMBCore::Instance), the calling app's record or the engine's record, then answers through the
 * plugin's result helpers or changes those records or the engine. appState links the plugin's app
 * context to its record. When the engine, app or record is missing, reads fall back to neutral
 * answers and writes do nothing. Safe-area insets come from safeAreaInsetsFor, fed with conditions
 * gathered here.
 */
#include "bridge/navigator/tg_navigator.h"

#include "bridge/navigator/cookie_policy.h"
#include "bridge/navigator/navigator_state.h"
#include "bridge/navigator/safe_area.h"
#include "bridge/navigator/tg_permission_probe.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "platform/foundation/ascii_text.h"
#include "runtime/arguments/css_color.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <cmath>
#include <cstdio>

OBJC_DEFINE_CLASS(TGNavigator)

namespace {

// The delay handed to runAfter by closeSplashscreen:; until the delayed step runs,
// hasSplashscreen: still answers true.
constexpr double kSplashCloseDelay = 0.1;
// Style names compared without regard to case in setStatusBarStyle:. The two black styles select
// style 1, the light one, and the default style selects 0.
constexpr char kBlackOpaque[] = "UIStatusBarStyleBlackOpaque";
constexpr char kBlackTranslucent[] = "UIStatusBarStyleBlackTranslucent";
constexpr char kStyleDefault[] = "UIStatusBarStyleDefault";

// Boolean answers of the bytes kind: the literal texts true or false, which the page receives as
// they stand.
Ref<foundation::NSData> bytesOf(bool flag)
{
    return TGPlugin::rawBytesResult(flag ? "true" : "false");
}

// False on a device that does not answer the idiom question at all.
bool isPad()
{
    return uikit::UIDevice::answersUserInterfaceIdiom()
        && uikit::UIDevice::currentDevice()->userInterfaceIdiom() == uikit::UIUserInterfaceIdiomPad;
}

// "#rrggbb", the colour's alpha left out.
std::string cssTextOf(uikit::UIColor const& color)
{
    // Eight bytes hold '#', six hex digits and the terminator. Shifting rgba8 right by 8 drops the
    // low alpha byte, so 0xFF0000FF prints as #ff0000.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color.rgba8() >> 8));
    return text;
}

// Zero insets without an engine, which safeAreaInsetsFor reads as a device without a home
// indicator.
UIEdgeInsets windowSafeArea()
{
    auto engine = TMBCore::Instance();
    return engine ? engine->windowSafeAreaInsets() : UIEdgeInsets {};
}

}

void TGNavigator::defineMethods(objc::ClassBuilder<TGNavigator>& b)
{
    TMBScriptActions::action(b, "getSafeAreaInsets:", &TGNavigator::getSafeAreaInsets);
    TMBScriptActions::action(b, "getOrientation:", &TGNavigator::getOrientation);
    TMBScriptActions::action(b, "hasNotchInScreen:", &TGNavigator::hasNotchInScreen);
    TMBScriptActions::action(b, "isFullScreen:", &TGNavigator::isFullScreen);
    TMBScriptActions::action(b, "getUiStyle:", &TGNavigator::getUiStyle);
    TMBScriptActions::action(b, "isSimulator:", &TGNavigator::isSimulator);
    TMBScriptActions::action(b, "setFullscreen:", &TGNavigator::setFullscreen);
    TMBScriptActions::action(b, "getStatusBarStyle:", &TGNavigator::getStatusBarStyle);
    TMBScriptActions::action(b, "getStatusBarBackground:", &TGNavigator::getStatusBarBackground);
    TMBScriptActions::action(b, "getStatusbarHeight:", &TGNavigator::getStatusbarHeight);
    TMBScriptActions::action(b, "isImmersedStatusbar:", &TGNavigator::isImmersedStatusbar);
    TMBScriptActions::action(b, "setStatusBarStyle:", &TGNavigator::setStatusBarStyle);
    TMBScriptActions::action(b, "setStatusBarBackground:", &TGNavigator::setStatusBarBackground);
    TMBScriptActions::action(b, "isBackground:", &TGNavigator::isBackground);
    TMBScriptActions::action(b, "hasSplashscreen:", &TGNavigator::hasSplashscreen);
    TMBScriptActions::action(b, "closeSplashscreen:", &TGNavigator::closeSplashscreen);
    TMBScriptActions::action(b, "setUserAgent:", &TGNavigator::setUserAgent);
    TMBScriptActions::action(b, "getUserAgent:", &TGNavigator::getUserAgent);
    TMBScriptActions::action(b, "getCookie:", &TGNavigator::getCookie);
    TMBScriptActions::action(b, "setCookie:", &TGNavigator::setCookie);
    TMBScriptActions::action(b, "removeCookie:", &TGNavigator::removeCookie);
    TMBScriptActions::action(b, "removeSessionCookie:", &TGNavigator::removeSessionCookie);
    TMBScriptActions::action(b, "removeAllCookie:", &TGNavigator::removeAllCookie);
    TMBScriptActions::action(b, "checkPermission:", &TGNavigator::checkPermission);
    TMBScriptActions::action(b, "requestPermission:", &TGNavigator::requestPermission);
    TMBScriptActions::action(b, "createShortcut:", &TGNavigator::createShortcut);
}

// Null when the plugin has no app context, for example after its frame started closing, or when no
// engine exists.
Ref<TGNavigatorAppState> TGNavigator::appState() const
{
    auto app = appContext();
    return app ? TGNavigatorAppState::of(*app) : nullptr;
}

TGNavigator::Data TGNavigator::getSafeAreaInsets(Ref<TGMethod>)
{
    auto engine = TMBCore::Instance();
    // The update runs before windowSafeArea below, so the insets read there are the ones after it.
    if (engine)
        engine->updateSafeArea();
    TGSafeAreaConditions conditions;
    // Orientation 0 without an engine matches neither branch of safeAreaInsetsFor, so every inset
    // comes back 0.
    conditions.orientation = engine ? engine->statusBarOrientation() : 0;
    conditions.window = windowSafeArea();
    conditions.iOS11OrLater = JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(11);
    conditions.fullScreen = TMBCore::isFullScreen();
    // The safearea settings come from the engine's active app, which need not be the calling one.
    // The status-bar mode and the pad flag come from the calling app's record.
    if (auto active = engine ? engine->appManager()->activeApp() : nullptr)
        conditions.settings = TGNavigatorAppState::of(*active)->safearea;
    if (auto state = appState()) {
        conditions.statusBarMode = state->statusBarMode;
        // The pad flag holds only if this frame's id was recorded as appending the status bar's
        // height.
        conditions.padAppendingStatusbarHeight = isPad() && state->framesAppendingStatusbarHeight.contains(JSFrameContextID());
    }
    return resultWithJSON(safeAreaInsetsFor(conditions));
}

TGNavigator::Data TGNavigator::getOrientation(Ref<TGMethod>)
{
    auto engine = TMBCore::Instance();
    // Upside down answers 180, landscape right 90 and landscape left -90. Portrait, any other code
    // and a missing engine answer 0.
    switch (engine ? engine->statusBarOrientation() : 0) {
    case uikit::UIInterfaceOrientationPortraitUpsideDown:
        return resultWithInt(180);
    case uikit::UIInterfaceOrientationLandscapeRight:
        return resultWithInt(90);
    case uikit::UIInterfaceOrientationLandscapeLeft:
        return resultWithInt(-90);
    default:
        return resultWithInt(0);
    }
}

TGNavigator::Data TGNavigator::hasNotchInScreen(Ref<TGMethod>)
{
    auto engineState = TGNavigatorEngineState::current();
    // A notched model code (16 to 30) or any bottom window inset counts as a notch; without an
    // engine record only the inset decides.
    return resultWithBool((engineState && engineState->hasNotchedModel()) || windowSafeArea().bottom > 0);
}

TGNavigator::Data TGNavigator::isFullScreen(Ref<TGMethod>)
{
    return resultWithBool(TMBCore::isFullScreen());
}

TGNavigator::Data TGNavigator::getUiStyle(Ref<TGMethod>)
{
    bool dark = false;
    // Below iOS 12 the answer is always light. Otherwise the key window is read on the main thread
    // and the call waits, so capturing dark by reference holds.
    if (JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(12)) {
        TMBCore::syncRunInMainThread([&dark] {
            auto window = uikit::UIApplication::sharedApplication()->keyWindow();
            dark = window && window->userInterfaceStyle() == uikit::UIUserInterfaceStyleDark;
        });
    }
    return resultWithString(std::string(dark ? g_tmb_string_dark : g_tmb_string_light));
}

TGNavigator::Data TGNavigator::isSimulator(Ref<TGMethod>)
{
    return resultWithBool(false);
}

void TGNavigator::setFullscreen(Ref<TGMethod> method)
{
    auto const& value = runtime::CallArguments(*method)[0];
    // Only a numeric argument is taken; text or a missing argument changes nothing.
    if (!value.isNumber())
        return;
    bool const fullScreen = value.asBool();
    // The global flag is set before the event is sent, so the engine's handlers already see the
    // new value. The event carries the flag as 0 or 1.
    TMBCore::setFullScreen(fullScreen);
    if (auto engine = TMBCore::Instance())
        engine->handleSysEventOnInstance(TMBCoreSysEventFullScreenChange, foundation::NSNumber::numberWithInt(fullScreen));
}

TGNavigator::Data TGNavigator::getStatusBarStyle(Ref<TGMethod>)
{
    auto engine = TMBCore::Instance();
    long const style = engine ? engine->statusBarStyle() : 0;
    // Styles 1 and 2 answer light; 0, any other code and a missing engine answer dark.
    return resultWithString(std::string(style == 1 || style == 2 ? g_tmb_string_light : g_tmb_string_dark));
}

TGNavigator::Data TGNavigator::getStatusBarBackground(Ref<TGMethod>)
{
    auto state = appState();
    // Null until setStatusBarBackground: has stored a readable colour for this app.
    if (!state || !state->statusBarColor)
        return resultWithNull();
    return resultWithString(cssTextOf(*state->statusBarColor));
}

TGNavigator::Data TGNavigator::getStatusbarHeight(Ref<TGMethod>)
{
    auto engineState = TGNavigatorEngineState::current();
    double const top = engineState ? engineState->rootViewEdgeInsets.top : 0;
    // A nonzero top inset of the root view wins and is truncated toward zero (44.7 gives 44).
    // Otherwise notched models get 44 and the rest, or a missing engine record, get 20.
    if (top != 0)
        return resultWithInt(static_cast<std::int64_t>(std::trunc(top)));
    return resultWithInt(engineState && engineState->hasNotchedModel() ? 44 : 20);
}

TGNavigator::Data TGNavigator::isImmersedStatusbar(Ref<TGMethod>)
{
    auto engineState = TGNavigatorEngineState::current();
    // A visible core-window bar means the page is not immersed whatever the app's mode; otherwise
    // only status bar mode 2 counts.
    if (engineState && engineState->coreWindowBarVisible.value_or(false))
        return resultWithBool(false);
    auto state = appState();
    return resultWithBool(state && state->statusBarMode == 2);
}

void TGNavigator::setStatusBarStyle(Ref<TGMethod> method)
{
    auto engineState = TGNavigatorEngineState::current();
    auto const style = runtime::CallArguments(*method).string(0);
    // Ignored while the core window shows its bar or when the argument is not text.
    if ((engineState && engineState->coreWindowBarVisible.value_or(false)) || !style)
        return;
    auto engine = TMBCore::Instance();
    if (!engine)
        return;
    std::string_view const text = foundation::trimmedAsciiSpace(*style);
    auto is = [text](std::string_view name) { return foundation::equalsIgnoringAsciiCase(text, name); };
    // An unknown name leaves the engine's style as it is, yet the app record below is still synced
    // with it.
    if (is(kBlackOpaque) || is(g_tmb_string_light) || is(kBlackTranslucent))
        engine->setStatusBarStyle(1);
    else if (is(kStyleDefault) || is(g_tmb_string_dark))
        engine->setStatusBarStyle(0);
    if (auto state = appState())
        state->statusBarStyle = engine->statusBarStyle();
}

void TGNavigator::setStatusBarBackground(Ref<TGMethod> method)
{
    auto const text = runtime::CallArguments(*method).string(0);
    auto state = appState();
    if (!text || !state)
        return;
    // An unreadable colour changes nothing rather than clearing the bar's colour.
    auto const color = runtime::parseCssColor(*text);
    if (!color)
        return;
    state->statusBarColor = uikit::UIColor::colorWithRed(color->red, color->green, color->blue, color->alpha);
}

TGNavigator::Data TGNavigator::isBackground(Ref<TGMethod>)
{
    auto app = appContext();
    // True only when the app's status is background; without an app context the answer is false.
    return bytesOf(app && app->appStatus() == TMBCoreAppStatusBackground);
}

TGNavigator::Data TGNavigator::hasSplashscreen(Ref<TGMethod>)
{
    auto state = appState();
    // True until the delayed close has run for this app, and also when there is no app record.
    return bytesOf(!(state && state->splashClosed));
}

void TGNavigator::closeSplashscreen(Ref<TGMethod>)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::debug, "TMBLOG", "JSWindow_closeSplashscreen");
    auto state = appState();
    if (!state)
        return;
    // The delayed step marks the calling app's record closed.
    runtime::runAfter(state.get(), kSplashCloseDelay, [](TGNavigatorAppState& closing) { closing.doCloseSplashscreen(); });
}

TGNavigator::Data TGNavigator::setUserAgent(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto const userAgent = args.string(0);
    auto state = appState();
    if (userAgent && state) {
        // The check flag defaults to true when the second argument is missing.
        bool const check = args.boolean(1, true);
        // Both fields change together on the main thread. The call waits there, which is what
        // makes capturing the locals by reference valid.
        TMBCore::syncRunInMainThread([&] {
            state->userAgent = *userAgent;
            state->userAgentCheck = check;
        });
    }
    // Answers null whether or not anything was stored.
    return resultWithNull();
}

TGNavigator::Data TGNavigator::getUserAgent(Ref<TGMethod>)
{
    auto state = appState();
    // An empty text when nothing was set or there is no app record.
    return rawBytesResult(state ? state->userAgent : std::string());
}

TGNavigator::Data TGNavigator::checkPermission(Ref<TGMethod> method)
{
    // A missing or non-text name is probed as the empty name.
    auto const name = runtime::CallArguments(*method).text(0).value_or("");
    return resultWithString(std::string(TGPermissionProbe::checkPermission(name)));
}

void TGNavigator::requestPermission(Ref<TGMethod> method)
{
    // Answers only when a callback id is given, and always with result "unsupported"; the first
    // argument is never read.
    if (auto callbackId = runtime::CallArguments(*method).string(1))
        toSucessCallback(*callbackId, foundation::Value::Dictionary { { "result", "unsupported" } });
}

void TGNavigator::onOwnFrameWillClose()
{
    // With both links cleared, later actions find no app record and fall back to their defaults.
    setJSFrameContext(nullptr);
    setAppContext(nullptr);
}
