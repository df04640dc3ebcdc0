/*
 * Builds the root view controller. The constructor takes the status bar style and full-screen
 * state from the engine settings. viewDidLoad hands the view to the engine as its container and
 * this controller as its presenter. The file also registers the properties and selectors that the
 * engine's delegate calls reach by name, shows a playground notice as a toast when the settings
 * ask for sync debugging, and forwards memory warnings to the engine.
 */
#include "app/view_controller.h"

#include "app/engine_access.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_sys_event.h"
#include "runtime/localization/qn_localizable.h"

using namespace uikit;

namespace {

// Compared with the first app's ID to choose the re-signed wording of the notice.
constexpr char kResignedPlaygroundAppID[] = "Wrenmill";
// Passed to the toast as its vertical alignment.
constexpr long kToastAlignmentBottom = 2;

std::string playgroundNotice(TMBCore& engine)
{
    // With no first app, the custom-playground wording is chosen.
    auto first = engine.appManager()->getFirstApp();
    bool const resigned = first && first->appInfo()->appID() == kResignedPlaygroundAppID;
    return QNLocalizable::devLocalizedStringForKey(resigned
            ? "The current application is running on the re-signed playground."
            : "The current application is running in the custom debugging playground. Please do not check the "
              "custom debugging playground when you package the official version.");
}

}

OBJC_DEFINE_CLASS(ViewController)

void ViewController::defineMethods(objc::ClassBuilder<ViewController>& b)
{
    b.property("showLoadingView", &ViewController::showLoadingView, &ViewController::setShowLoadingView);
    b.property("statusBarHiddenNotBecauseOfFullScreen", &ViewController::statusBarHiddenNotBecauseOfFullScreen,
        &ViewController::setStatusBarHiddenNotBecauseOfFullScreen);
    b.property("qn_homeIndicatorAutoHidden", &ViewController::qn_homeIndicatorAutoHidden,
        &ViewController::setQn_homeIndicatorAutoHidden);
    b.method("getStatusBarHidden", &ViewController::getStatusBarHidden);
    b.method("setStatusBarHidden:", &ViewController::setStatusBarHidden);
    b.method("getStatusBarStyle", &ViewController::getStatusBarStyle);
    b.method("setStatusBarStyle:", &ViewController::setStatusBarStyle);
    b.method("setHomeIndicatorAutoHidden:", &ViewController::setHomeIndicatorAutoHidden);
    b.method("wantsFullScreen:", &ViewController::wantsFullScreen);
    b.method("qn_setStatusBarHidden:", &ViewController::qn_setStatusBarHidden);
}

ViewController::ViewController()
{
    auto settings = app::engineSettings();
    // Goes through setStatusBarStyle, which stores nothing when the style equals the application's
    // current one.
    setStatusBarStyle(settings ? settings->statusBarStyle() : 0);
    // Starts from whether the application hides the bar now, and asks for an appearance update
    // only when the settings disagree. For example, a shown bar with fullScreen set flips the flag
    // to true.
    m_isFullScreen = UIApplication::sharedApplication()->isStatusBarHidden();
    bool const fullScreen = settings && settings->fullScreen();
    if (fullScreen != m_isFullScreen) {
        m_isFullScreen = fullScreen;
        setNeedsStatusBarAppearanceUpdate();
    }
}

void ViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    setShowLoadingView(true);
    auto const container = view();
    container->setBackgroundColor(UIColor::whiteColor());

    auto engine = TMBCore::Instance();
    // Without an engine the view only gets its white background.
    if (!engine)
        return;
    engine->setContainerView(container);
    engine->setPersentViewController(Ref<UIViewController>(this));
    if (m_showLoadingView)
        engine->showLoadingPage();
    if (auto settings = engine->settings(); settings && settings->syncDebug()) {
        // The toast belongs to the native UI; without it the notice is skipped.
        objc::sendClass("H5KUIToast", "show:withVerticalAlignment:", playgroundNotice(*engine), kToastAlignmentBottom);
    }
}

void ViewController::didReceiveMemoryWarning()
{
    app::sendSysEventToInstance(TMBCoreSysEventMemoryWarning);
    UIViewController::didReceiveMemoryWarning();
}
