// The root view controller's status bar, home indicator and full screen.

#include "app/engine_access.h"
#include "app/system_version.h"
#include "app/view_controller.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_window.h"
#include "runtime/engine/tmb_core_sys_event.h"

using namespace uikit;

namespace {

constexpr CGFloat kStatusBarHeight = 20;
constexpr NSTimeInterval kLegacyLayoutDuration = 0.2;

// The style the application shows, as the runtime's category reads it when it is there.
long applicationStatusBarStyle()
{
    auto application = UIApplication::sharedApplication();
    objc::Sel const query("qn_getStatusBarStyle");
    if (application->respondsToSelector(query))
        return objc::send<long>(application, query);
    return application->statusBarStyle();
}

}

bool ViewController::prefersStatusBarHidden() const
{
    return m_statusBarHiddenNotBecauseOfFullScreen || m_isFullScreen;
}

void ViewController::qn_setStatusBarHidden(bool hidden)
{
    UIApplication::sharedApplication()->setStatusBarHiddenWithAnimation(hidden,
        hidden ? UIStatusBarAnimationNone : UIStatusBarAnimationFade);
    if (!app::isLegacyStatusBarSystem()) {
        setNeedsStatusBarAppearanceUpdate();
        return;
    }
    layOutAroundStatusBar(hidden);
}

void ViewController::layOutAroundStatusBar(bool hidden)
{
    auto application = UIApplication::sharedApplication();
    auto window = application->keyWindow();
    if (!window)
        return;
    CGRect frame = window->bounds();
    if (!hidden) {
        if (isLandscape(application->statusBarOrientation())) {
            frame.size.width -= kStatusBarHeight;
        } else {
            frame.origin.y += kStatusBarHeight;
            frame.size.height -= kStatusBarHeight;
        }
    }
    Ref<UIView> const root = view();
    UIView::animateWithDuration(kLegacyLayoutDuration, [root, frame] { root->setFrame(frame); });
}

bool ViewController::getStatusBarHidden() const
{
    if (app::isLegacyStatusBarSystem())
        return UIApplication::sharedApplication()->isStatusBarHidden();
    return m_isFullScreen;
}

void ViewController::setStatusBarHidden(bool hidden)
{
    // Showing clears the flag as well: the bar follows this controller's answers here, so a
    // flag left set would hide the bar again right after it was asked to show.
    m_statusBarHiddenNotBecauseOfFullScreen = hidden;
    qn_setStatusBarHidden(hidden);
}

long ViewController::getStatusBarStyle() const { return preferredStatusBarStyle(); }

void ViewController::setStatusBarStyle(long style)
{
    if (style == applicationStatusBarStyle())
        return;
    m_statusBarStyle = style;
    // Every controller of this platform answers it; the bar reads the stored style from it.
    setNeedsStatusBarAppearanceUpdate();
}

void ViewController::wantsFullScreen(bool fullScreen)
{
    if (fullScreen == m_isFullScreen)
        return;
    m_isFullScreen = fullScreen;
    qn_setStatusBarHidden(fullScreen);
    // Older systems resize the view above, so the engine lays its windows out again.
    if (app::isLegacyStatusBarSystem())
        app::sendSysEventToInstance(TMBCoreSysEventOrientationChange, foundation::NSNumber::numberWithInt(0));
}

void ViewController::setHomeIndicatorAutoHidden(bool hidden)
{
    if (hidden == m_homeIndicatorAutoHidden)
        return;
    m_homeIndicatorAutoHidden = hidden;
    if (app::systemVersionAtLeast(11))
        setNeedsUpdateOfHomeIndicatorAutoHidden();
}
