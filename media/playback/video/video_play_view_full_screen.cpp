// The player view's full screen: the placed view into the key window and out again, with the
// engine's orientation, rotation lock and home indicator.

#include "media/playback/video/video_play_view.h"

#include "media/playback/player_views/h5_video_brightness_view.h"
#include "media/playback/player_views/h5_video_volume_view.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/wx_h5_video_play_view_delegate.h"
#include "platform/objc/optional_send.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_window.h"
#include "runtime/device/jt_device.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/main_thread_work.h"

#include <cmath>

using namespace uikit;

namespace {

NSInteger statusBarOrientation() { return UIApplication::sharedApplication()->statusBarOrientation(); }

bool isPortrait(long orientation)
{
    return orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
}

// Null when the engine has no instance, so the helpers below and the support check in
// transformWithOrientation tolerate a missing engine.
Ref<TMBCoreSettings> engineSettings()
{
    auto core = TMBCore::Instance();
    return core ? core->settings() : nullptr;
}

void setHomeIndicatorAutoHidden(bool hidden)
{
    if (auto core = TMBCore::Instance())
        core->setHomeIndicatorAutoHidden(hidden);
}

// Every exit path passes mask 0.
void setTempOrientation(unsigned long mask)
{
    if (auto settings = engineSettings())
        settings->setTempOrientation(mask);
}

}

// Toggles: entering uses direction 1 for landscape left, 2 for landscape right and anything else
// for portrait with mask 0; when already full screen it exits whatever direction says.
void VideoPlayView::requestFullScreen(long direction)
{
    m_variant->holdHostLayout(true);
    // A buffering indicator visible at the start is redrawn at the end so it fits the new size.
    bool const indicatorWasUp = m_isShowBuffingView;
    if (!m_isFullScreen) {
        turnOnFullScreenSwitchButton(true);
        m_isFullScreen = true;
        if (choices().showsBarAsItEnters)
            showBar();
        long target = UIInterfaceOrientationPortrait;
        unsigned long mask = 0;
        if (direction == 1) {
            target = UIInterfaceOrientationLandscapeLeft;
            mask = UIInterfaceOrientationMaskLandscapeLeft;
        } else if (direction == 2) {
            target = UIInterfaceOrientationLandscapeRight;
            mask = UIInterfaceOrientationMaskLandscapeRight;
        }
        // m_oldinterfaceOrientation keeps the orientation entered and m_afterInterfaceOrientation
        // the status bar's before turning; exit returns to the latter and skips the turn when both
        // match.
        m_oldinterfaceOrientation = target;
        setTempOrientation(mask);
        m_afterInterfaceOrientation = statusBarOrientation();
        transformWithOrientation(target);
        setFullScreenLayout(target);
        setHomeIndicatorAutoHidden(true);
        if (choices().reportsFullScreenAtOnce)
            objc::sendIfResponds(m_delegate.lock().get(), wxh5video::kEnterFullScreenNoDelay, Ref<NSObject>(placedView()), target);
        // Locked last, after the turn has been asked for; unlocking comes first on the way out.
        TMBCore::lockScreen();
    } else {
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

void VideoPlayView::exitFullScreenForjs()
{
    setTempOrientation(0);
    // Before leaving: the turn back asked for on the way out would meet the lock and be refused,
    // leaving the interface turned.
    TMBCore::unlockScreen();
    turnOnFullScreenSwitchButton(false);
    setHomeIndicatorAutoHidden(false);
    exitFullScreen();
}

void VideoPlayView::transformWithOrientation(long target)
{
    // Skipped if the view was destroyed or left full screen during the delay.
    auto enter = [target](VideoPlayView& view) {
        if (!view.m_destroyed && view.m_isFullScreen)
            objc::sendIfResponds(view.m_delegate.lock().get(), h5video::kEnterFullScreen, Ref<NSObject>(view.placedView()), target);
    };
    long const current = statusBarOrientation();
    // Already at the target, only the delayed enter report is sent.
    if (target == current) {
        runtime::runAfter(this, kFullScreenDelay, enter);
        return;
    }
    auto settings = engineSettings();
    // The view is rotated by hand only without engine settings or when they do not support the
    // target; the device is asked to turn either way, and the report follows the animation.
    bool const turn = !settings || !settings->configSupportOrientation(target);
    UIView::animateWithDurationDelayOptions(kFullScreenDelay, 0, 0, [this, target, current, turn] {
        if (!turn)
            return;
        auto placed = placedView();
        if (isLandscape(target)) {
            // From portrait, landscape left turns -π/2; from a landscape status bar it turns a
            // half turn, -π for left and π for right.
            double const quarter = isPortrait(current) ? M_PI_2 : M_PI;
            placed->setTransform(CGAffineTransformMakeRotation(target == UIInterfaceOrientationLandscapeLeft ? -quarter : quarter));
        } else {
            placed->setTransform(CGAffineTransformIdentity);
        }
        m_turned = true;
    }, [weak = Weak<VideoPlayView>(this), enter](bool) {
        if (auto view = weak.lock())
            enter(*view);
    });
    JTDevice::setDeviceInterfaceOrientation(target);
}

void VideoPlayView::setFullScreenLayout(long target)
{
    long const current = statusBarOrientation();
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (window) {
        CGSize size = window->bounds().size;
        // Width and height swap when target and current differ in portrait-ness: a 390 by 844
        // window entered in landscape from portrait gives bounds 844 by 390, centred in the
        // window.
        if (isPortrait(target) != isPortrait(current))
            size = { size.height, size.width };
        auto placed = placedView();
        window->addSubview(placed);
        placed->setBounds({ {}, size });
        placed->setCenter({ CGRectGetMidX(window->bounds()), CGRectGetMidY(window->bounds()) });
    }
    CGRect const area = bounds();
    // Volume and brightness panels move into this view as kPanelSide squares centred on its
    // bounds.
    for (auto panel : { Ref<UIView>(m_variant->volumePanel()), Ref<UIView>(m_variant->brightnessPanel()) }) {
        addSubview(panel);
        panel->setBounds({ {}, { kPanelSide, kPanelSide } });
        panel->setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
    }
    placedView()->layoutIfNeeded();
    showBar();
}

void VideoPlayView::setExitFullScreenLayout()
{
    placedView()->removeFromSuperview();
    for (auto panel : { Ref<UIView>(m_variant->volumePanel()), Ref<UIView>(m_variant->brightnessPanel()) }) {
        // Panels are removed only while still inside this view; the top bar is then hidden.
        if (panel->superview().get() == this)
            panel->removeFromSuperview();
    }
    m_topBarShown = false;
    doTopBarBackViewConstraint(false);
}

void VideoPlayView::exitFullScreen()
{
    m_variant->holdHostLayout(false);
    setExitFullScreenLayout();
    m_isFullScreen = false;
    auto delegate = m_delegate.lock();
    Ref<NSObject> const reporter(placedView());
    // With immediate reporting, the delegate's answer is the index where reinsertContainer puts
    // the container, 0 if it does not answer; otherwise the view turns back before the delegate
    // hears of the exit.
    if (choices().reportsFullScreenAtOnce) {
        // The delegate puts the placed view back into its container and says where the container goes.
        long index = 0;
        if (delegate && delegate->respondsToSelector(h5video::kExitFullScreen))
            index = objc::send<long>(delegate, h5video::kExitFullScreen, reporter);
        transformWithOrientationWithExitFullScreenIndex(m_afterInterfaceOrientation, index);
        objc::sendIfResponds(m_delegate.lock().get(), wxh5video::kExitFullScreenNoDelay, reporter, m_afterInterfaceOrientation);
    } else {
        transformWithOrientationWithExitFullScreen(m_afterInterfaceOrientation);
        objc::sendIfResponds(delegate.get(), h5video::kExitFullScreen, reporter);
    }
}

void VideoPlayView::transformWithOrientationWithExitFullScreen(long orientation)
{
    // Skips the turn when the orientation before full screen equals the one entered.
    if (orientation == m_oldinterfaceOrientation)
        return;
    UIView::animateWithDuration(kFullScreenDelay, [this] {
        placedView()->setTransform(CGAffineTransformIdentity);
        m_turned = false;
    });
    JTDevice::setDeviceInterfaceOrientation(orientation);
}

void VideoPlayView::transformWithOrientationWithExitFullScreenIndex(long orientation, long index)
{
    // With no turn the container is reinserted at once; otherwise after the animation, unless the
    // view was destroyed meanwhile.
    if (orientation == m_oldinterfaceOrientation) {
        reinsertContainer(index);
        return;
    }
    Weak<VideoPlayView> weak(this);
    UIView::animateWithDurationCompletion(kFullScreenDelay, [this] {
        placedView()->setTransform(CGAffineTransformIdentity);
        m_turned = false;
    }, [weak, index](bool) {
        if (auto view = weak.lock(); view && !view->m_destroyed)
            view->reinsertContainer(index);
    });
    JTDevice::setDeviceInterfaceOrientation(orientation);
}

void VideoPlayView::reinsertContainer(long index)
{
    // Moves the placed view's superview to position index among its host's subviews; nothing
    // happens without a container, without a host, or when the host has no subviews.
    auto container = placedView()->superview();
    auto host = container ? container->superview() : nullptr;
    if (host && !host->subviews().empty())
        host->insertSubviewAtIndex(container, index);
}
