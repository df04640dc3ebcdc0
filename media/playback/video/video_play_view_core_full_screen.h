/*
 * Moves the shared player view into the key window for full screen and back out again, keeping the
 * engine's temporary orientation mask, screen lock and home indicator in step. requestFullScreen
 * toggles. Entering records the target orientation, turns the interface (by the device, or by a
 * rotation transform when the engine's config does not support the target), lays the view over the
 * window with the volume and brightness panels, and reports to the delegate. Leaving unlocks
 * first; exitFullScreen then takes the view out and undoes the turn. m_oldinterfaceOrientation
 * holds the orientation entered and m_afterInterfaceOrientation the one to return to; the exit
 * path compares the two.
 */
#pragma once

// The shared player view's full screen: into the key window and out again, with the engine's
// orientation, rotation lock and home indicator. Included by the files that instantiate a
// variant.

#include "media/playback/video/video_play_view_core.h"

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/wx_h5_video_play_view_delegate.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/optional_send.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_window.h"
#include "runtime/device/jt_device.h"
#include "runtime/engine/tmb_core.h"

#include <cmath>

using namespace uikit;

namespace {

NSInteger statusBarOrientation() { return UIApplication::sharedApplication()->statusBarOrientation(); }

bool isPortrait(long orientation)
{
    return orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
}

// Null when the engine has no instance, so the helpers below then do nothing.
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

void setTempOrientation(unsigned long mask)
{
    if (auto settings = engineSettings())
        settings->setTempOrientation(mask);
}

}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::requestFullScreen(long direction)
{
    // Held here on both branches; exitFullScreen releases it.
    preventHostLayout(true);
    // Read before the layout changes, so that an indicator that was up is rebuilt afterwards in
    // the new geometry.
    bool const indicatorWasUp = m_isShowBuffingView;
    if (!m_isFullScreen) {
        turnOnFullScreenSwitchButton(true);
        m_isFullScreen = true;
        if constexpr (Variant::kShowsBarAsItEnters)
            showBar();
        // Direction 1 gives landscape left and 2 gives landscape right, each with its own mask;
        // any other value stays portrait with an empty mask.
        long target = UIInterfaceOrientationPortrait;
        unsigned long mask = 0;
        if (direction == 1) {
            target = UIInterfaceOrientationLandscapeLeft;
            mask = UIInterfaceOrientationMaskLandscapeLeft;
        } else if (direction == 2) {
            target = UIInterfaceOrientationLandscapeRight;
            mask = UIInterfaceOrientationMaskLandscapeRight;
        }
        m_oldinterfaceOrientation = target;
        setTempOrientation(mask);
        // Read after the mask is set but before any turn, so it holds the orientation to return to
        // on exit.
        m_afterInterfaceOrientation = statusBarOrientation();
        transformWithOrientation(target);
        setFullScreenLayout(target);
        setHomeIndicatorAutoHidden(true);
        if constexpr (Variant::kReportsFullScreenAtOnce)
            objc::sendIfResponds(m_delegate.lock().get(), wxh5video::kEnterFullScreenNoDelay, Ref<NSObject>(this), target);
        // The lock comes last, after the turn is asked for; leaving unlocks before it turns back.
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

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::exitFullScreenForjs()
{
    setTempOrientation(0);
    // Before leaving: the turn back asked for on the way out would meet the lock and be refused,
    // leaving the interface turned.
    TMBCore::unlockScreen();
    turnOnFullScreenSwitchButton(false);
    setHomeIndicatorAutoHidden(false);
    exitFullScreen();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::transformWithOrientation(long target)
{
    // The report runs only if the view still lives, is not destroyed and is still in full screen
    // when the delay or animation ends.
    Weak<VideoPlayViewCore> weak(this);
    auto enter = [weak, target] {
        auto view = weak.lock();
        if (view && !view->m_destroyed && view->m_isFullScreen)
            objc::sendIfResponds(view->m_delegate.lock().get(), h5video::kEnterFullScreen, Ref<NSObject>(view), target);
    };
    long const current = statusBarOrientation();
    // The interface is already in the target, so nothing turns and the report follows after 0.3 s.
    if (target == current) {
        dispatch::MainLoop::main().postDelayed(kFullScreenDelay, enter);
        return;
    }
    auto settings = engineSettings();
    // The view rotates itself only when there are no engine settings or the config does not
    // support the target; otherwise the animation block leaves the transform alone.
    bool const turn = !settings || !settings->configSupportOrientation(target);
    UIView::animateWithDurationDelayOptions(kFullScreenDelay, 0, 0, [this, target, current, turn] {
        if (!turn)
            return;
        if (isLandscape(target)) {
            // From portrait to landscape left this gives −π/2; from landscape right to landscape
            // left it gives −π.
            double const quarter = isPortrait(current) ? M_PI_2 : M_PI;
            setTransform(CGAffineTransformMakeRotation(target == UIInterfaceOrientationLandscapeLeft ? -quarter : quarter));
        } else {
            setTransform(CGAffineTransformIdentity);
        }
        m_turned = true;
    }, [enter](bool) { enter(); });
    // Asked for on every turning path, after the animation has been started.
    JTDevice::setDeviceInterfaceOrientation(target);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::setFullScreenLayout(long target)
{
    long const current = statusBarOrientation();
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (window) {
        CGSize size = window->bounds().size;
        // Width and height are swapped when target and current differ in portrait-ness: a 390×844
        // window entered into landscape from portrait gives 844×390 bounds, centred on the window.
        if (isPortrait(target) != isPortrait(current))
            size = { size.height, size.width };
        window->addSubview(Ref<UIView>(this));
        setBounds({ {}, size });
        setCenter({ CGRectGetMidX(window->bounds()), CGRectGetMidY(window->bounds()) });
    }
    CGRect const area = bounds();
    // The shared panels move into this view as 155-point squares at its centre.
    for (auto panel : { Ref<UIView>(Variant::VolumeView::sharedView()), Ref<UIView>(Variant::BrightnessView::sharedView()) }) {
        addSubview(panel);
        panel->setBounds({ {}, { kPanelSide, kPanelSide } });
        panel->setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
    }
    layoutIfNeeded();
    showBar();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::setExitFullScreenLayout()
{
    removeFromSuperview();
    for (auto panel : { Ref<UIView>(Variant::VolumeView::sharedView()), Ref<UIView>(Variant::BrightnessView::sharedView()) }) {
        // Only panels still inside this view are removed, since another view may hold the shared
        // panels by now.
        if (panel->superview().get() == this)
            panel->removeFromSuperview();
    }
    m_topBarShown = false;
    doTopBarBackViewConstraint(false);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::exitFullScreen()
{
    preventHostLayout(false);
    setExitFullScreenLayout();
    m_isFullScreen = false;
    auto delegate = m_delegate.lock();
    if constexpr (Variant::kReportsFullScreenAtOnce) {
        // The delegate puts this view back into its container and says where the container goes.
        long index = 0;
        if (delegate && delegate->respondsToSelector(h5video::kExitFullScreen))
            index = objc::send<long>(delegate, h5video::kExitFullScreen, Ref<NSObject>(this));
        transformWithOrientationWithExitFullScreenIndex(m_afterInterfaceOrientation, index);
        objc::sendIfResponds(m_delegate.lock().get(), wxh5video::kExitFullScreenNoDelay, Ref<NSObject>(this), m_afterInterfaceOrientation);
    } else {
        transformWithOrientationWithExitFullScreen(m_afterInterfaceOrientation);
        objc::sendIfResponds(delegate.get(), h5video::kExitFullScreen, Ref<NSObject>(this));
    }
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::transformWithOrientationWithExitFullScreen(long orientation)
{
    // Equal only when the interface was already in the entered orientation, so nothing was turned.
    if (orientation == m_oldinterfaceOrientation)
        return;
    UIView::animateWithDuration(kFullScreenDelay, [this] {
        setTransform(CGAffineTransformIdentity);
        m_turned = false;
    });
    JTDevice::setDeviceInterfaceOrientation(orientation);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::transformWithOrientationWithExitFullScreenIndex(long orientation, long index)
{
    if (orientation == m_oldinterfaceOrientation) {
        reinsertContainer(index);
        return;
    }
    Weak<VideoPlayViewCore> weak(this);
    // Reinsertion waits for the animation to finish and is skipped if the view has been destroyed
    // by then.
    UIView::animateWithDurationCompletion(kFullScreenDelay, [this] {
        setTransform(CGAffineTransformIdentity);
        m_turned = false;
    }, [weak, index](bool) {
        if (auto view = weak.lock(); view && !view->m_destroyed)
            view->reinsertContainer(index);
    });
    JTDevice::setDeviceInterfaceOrientation(orientation);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::reinsertContainer(long index)
{
    auto container = superview();
    auto host = container ? container->superview() : nullptr;
    // Nothing is done when there is no container, no host, or a host without subviews; the index
    // is used as the delegate gave it.
    if (host && !host->subviews().empty())
        host->insertSubviewAtIndex(container, index);
}
