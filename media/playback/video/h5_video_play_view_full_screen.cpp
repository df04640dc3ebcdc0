// The player view's full screen: into the key window and out again, with the engine's
// orientation, rotation lock and home indicator.

#include "media/playback/video/h5_video_play_view.h"

#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_window.h"
#include "runtime/device/jt_device.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <cmath>

using namespace uikit;

namespace {

// requestFullScreen holds the app frame's layout in this run mode, and exitFullScreen releases it.
constexpr int kRunModeWithoutLayout = 3;

NSInteger statusBarOrientation() { return UIApplication::sharedApplication()->statusBarOrientation(); }

bool isPortrait(long orientation)
{
    return orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
}

Ref<TMBCoreSettings> engineSettings()
{
    auto core = TMBCore::Instance();
    return core ? core->settings() : nullptr;
}

// Gives 0 without an engine instance, which never equals kRunModeWithoutLayout.
int runMode()
{
    auto core = TMBCore::Instance();
    return core ? core->runMode() : 0;
}

void setHomeIndicatorAutoHidden(bool hidden)
{
    if (auto core = TMBCore::Instance())
        core->setHomeIndicatorAutoHidden(hidden);
}

void setTempOrientation(unsigned long mask)
{
    if (auto settings = engineSettings())
        settings->setTempOrientation(mask);
}

}

// Toggles full screen. Direction 1 picks landscape left and 2 picks landscape right; any other
// value picks portrait with a mask of 0. m_isFullScreen is set before transformWithOrientation
// because its delayed delegate call checks that flag.
void H5VideoPlayView::requestFullScreen(long direction)
{
    if (runMode() == kRunModeWithoutLayout) {
        if (auto frame = appFrame())
            frame->setPreventLayout(true);
    }
    // This is read before the toggle. After the switch, a buffering indicator that was up is
    // dismissed and shown again.
    bool const indicatorWasUp = m_isShowBuffingView;
    if (!m_isFullScreen) {
        turnOnFullScreenSwitchButton(true);
        m_isFullScreen = true;
        long target = UIInterfaceOrientationPortrait;
        unsigned long mask = 0;
        if (direction == 1) {
            target = UIInterfaceOrientationLandscapeLeft;
            mask = UIInterfaceOrientationMaskLandscapeLeft;
        } else if (direction == 2) {
            target = UIInterfaceOrientationLandscapeRight;
            mask = UIInterfaceOrientationMaskLandscapeRight;
        }
        // This is saved so that transformWithOrientationWithExitFullScreen can skip rotating back
        // when the orientation at entry equals the target.
        m_oldinterfaceOrientation = target;
        setTempOrientation(mask);
        // This is read after the temporary mask is set. It is the orientation exitFullScreen
        // returns to.
        m_afterInterfaceOrientation = statusBarOrientation();
        transformWithOrientation(target);
        setFullScreenLayout(target);
        setHomeIndicatorAutoHidden(true);
        TMBCore::lockScreen();
    } else {
        // A mask of 0 clears the temporary orientation before the screen is unlocked and the view
        // leaves full screen.
        setTempOrientation(0);
        TMBCore::unlockScreen();
        turnOnFullScreenSwitchButton(false);
        setHomeIndicatorAutoHidden(false);
        exitFullScreen();
    }
    if (indicatorWasUp) {
        dismissBuffuingView();
        showBuffuingView();
    }
}

// Runs the same steps as the exit branch of requestFullScreen, but unlocks the screen last. It
// does not check m_isFullScreen and does not restore the buffering indicator.
void H5VideoPlayView::exitFullScreenForjs()
{
    setTempOrientation(0);
    turnOnFullScreenSwitchButton(false);
    setHomeIndicatorAutoHidden(false);
    exitFullScreen();
    TMBCore::unlockScreen();
}

// The delegate gets the enter report only after the delay or the rotation animation, and only if
// the view is still alive, not destroyed and still full screen. The weak reference lets the view
// be released in the meantime.
void H5VideoPlayView::transformWithOrientation(long target)
{
    Weak<H5VideoPlayView> weak(this);
    auto enter = [weak, target] {
        auto view = weak.lock();
        if (view && !view->m_destroyed && view->m_isFullScreen)
            objc::sendIfResponds(view->m_delegate.lock().get(), h5video::kEnterFullScreen, Ref<NSObject>(view), target);
    };
    long const current = statusBarOrientation();
    // The target is already the current orientation, so there is nothing to animate; the report is
    // just posted after kFullScreenDelay.
    if (target == current) {
        dispatch::MainLoop::main().postDelayed(kFullScreenDelay, enter);
        return;
    }
    auto settings = engineSettings();
    // When there are no settings, or the settings do not support the target orientation, the view
    // rotates itself. Example: from portrait to landscape left it turns by -π/2; from landscape
    // right to landscape left it turns by -π. Otherwise the animation block does nothing.
    bool const turn = !settings || !settings->configSupportOrientation(target);
    UIView::animateWithDurationDelayOptions(kFullScreenDelay, 0, 0, [this, target, current, turn] {
        if (!turn)
            return;
        if (isLandscape(target)) {
            double const quarter = isPortrait(current) ? M_PI_2 : M_PI;
            setTransform(CGAffineTransformMakeRotation(target == UIInterfaceOrientationLandscapeLeft ? -quarter : quarter));
        } else {
            setTransform(CGAffineTransformIdentity);
        }
        // Marks that the view carries its own rotation; the exit path clears this mark.
        m_turned = true;
    }, [enter](bool) { enter(); });
    // The device orientation is requested at once, while the animation runs.
    JTDevice::setDeviceInterfaceOrientation(target);
}

// Moves the view into the key window and swaps width and height when the target and the current
// orientation differ in portrait-ness. For example, a 390×844 window gives 844×390 bounds for a
// landscape target, centred in the window.
void H5VideoPlayView::setFullScreenLayout(long target)
{
    long const current = statusBarOrientation();
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (window) {
        CGSize size = window->bounds().size;
        if (isPortrait(target) != isPortrait(current))
            size = { size.height, size.width };
        window->addSubview(Ref<UIView>(this));
        setBounds({ {}, size });
        setCenter({ CGRectGetMidX(window->bounds()), CGRectGetMidY(window->bounds()) });
    }
    CGRect const area = bounds();
    // The volume and brightness panels are shared views, so adding them here takes them from
    // wherever they were. Each becomes a kPanelSide square centred in this view.
    for (auto panel : { Ref<UIView>(H5VideoVolumeView::sharedView()), Ref<UIView>(H5VideoBrightnessView::sharedView()) }) {
        addSubview(panel);
        panel->setBounds({ {}, { kPanelSide, kPanelSide } });
        panel->setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
    }
    layoutIfNeeded();
    showBar();
}

void H5VideoPlayView::setExitFullScreenLayout()
{
    removeFromSuperview();
    // A shared panel is removed only if it still sits under this view, so a panel that another
    // view has taken is left alone.
    for (auto panel : { Ref<UIView>(H5VideoVolumeView::sharedView()), Ref<UIView>(H5VideoBrightnessView::sharedView()) }) {
        if (panel->superview().get() == this)
            panel->removeFromSuperview();
    }
    m_topBarShown = false;
    doTopBarBackViewConstraint(false);
}

// Releases the held layout, restores the layout and flag, and rotates back to the orientation
// recorded at entry. It then reports the exit to the delegate if the delegate answers that
// selector.
void H5VideoPlayView::exitFullScreen()
{
    if (runMode() == kRunModeWithoutLayout) {
        if (auto frame = appFrame())
            frame->setPreventLayout(false);
    }
    setExitFullScreenLayout();
    m_isFullScreen = false;
    transformWithOrientationWithExitFullScreen(m_afterInterfaceOrientation);
    objc::sendIfResponds(m_delegate.lock().get(), h5video::kExitFullScreen, Ref<NSObject>(this));
}

void H5VideoPlayView::transformWithOrientationWithExitFullScreen(long orientation)
{
    // For example, entering landscape left while already in landscape left leaves no rotation to
    // undo.
    if (orientation == m_oldinterfaceOrientation)
        return;
    UIView::animateWithDuration(kFullScreenDelay, [this] {
        setTransform(CGAffineTransformIdentity);
        m_turned = false;
    });
    JTDevice::setDeviceInterfaceOrientation(orientation);
}
