/*
 * Gives the shared player view its Objective-C selectors, its build order, layout, comment queue,
 * reactions to the application going inactive and active, and its teardown. build() runs first: it
 * fixes a non-null setting, creates bars, player, poster and recognisers, and starts application
 * observers, after which layoutSubviews places everything on each pass. Deferred work from later()
 * and from notification handlers holds the view weakly and checks m_destroyed, and later() also
 * checks the player generation, so destroy() and destroyPlayView() silence pending work. destroy()
 * runs once, and the destructor repeats the removals for a view that never went through it.
 */
#pragma once

// The shared player view's construction, selectors, layout, comments, the application's state
// and its end. Included by the files that instantiate a variant.

#include "media/playback/video/video_play_view_core.h"

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "runtime/arguments/color_with_css.h"

#include <cmath>

// Maps each Objective-C selector to its member on class T; these names, "playbackReate:" and
// "exitFullScreenForjs" included, are the names messages must use.
template<class ViewBase, class Variant>
template<class T>
void VideoPlayViewCore<ViewBase, Variant>::defineSharedMethods(objc::ClassBuilder<T>& b)
{
    b.property("delegate", &T::delegate, &T::setDelegate);
    b.method("play", &T::play);
    b.method("pause", &T::pause);
    b.method("stop", &T::stop);
    b.method("seek:", &T::seek);
    b.method("playbackReate:", &T::playbackReate);
    b.method("__play", &T::__play);
    b.method("__pause", &T::__pause);
    b.method("destroy", &T::destroy);
    b.method("createPlayView", &T::createPlayView);
    b.method("destroyPlayView", &T::destroyPlayView);
    b.method("requestFullScreen:", &T::requestFullScreen);
    b.method("exitFullScreenForjs", &T::exitFullScreenForjs);
    b.method("onClickRepeatPlay", &T::onClickRepeatPlay);
    b.method("onClickPlayPauseSwitchButton", &T::onClickPlayPauseSwitchButton);
    b.method("onClickCenterPlayPauseSwitchButton", &T::onClickCenterPlayPauseSwitchButton);
    b.method("onClickisMuteSwitchButton", &T::onClickisMuteSwitchButton);
    b.method("onClickEnterFullScreenButton", &T::onClickEnterFullScreenButton);
    b.method("onBackFullButtonClick", &T::onBackFullButtonClick);
    b.method("onDanmuSwitchViewValueChanged", &T::onDanmuSwitchViewValueChanged);
    b.method("onSliderTouchDown", &T::onSliderTouchDown);
    b.method("onSliderValueChange", &T::onSliderValueChange);
    b.method("onSliderTouchUp", &T::onSliderTouchUp);
    b.method("singleTap:", &T::singleTap);
    b.method("doubleTap:", &T::doubleTap);
    b.method("directionGesture:", &T::directionGesture);
    b.method("gestureRecognizer:shouldReceiveTouch:", &T::gestureRecognizerShouldReceiveTouch);
    b.method("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
        &T::gestureRecognizerShouldRecognizeSimultaneously);
    // The variant supplies the protocol the overlay expects of its delegate, which overlay() sets
    // to this view.
    b.conformsTo(Variant::overlayDelegateProtocol());
}

template<class ViewBase, class Variant>
VideoPlayViewCore<ViewBase, Variant>::~VideoPlayViewCore()
{
    // Cleanup for a view never destroyed; after destroy() the observer lists are empty and the
    // player null, so these steps find nothing left.
    m_hideBarTask.cancel();
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_appObservers)
        center.removeObserver(id);
    unobservePlayer();
    if (m_videoPlayer)
        m_videoPlayer->shutdown();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::build(Ref<Setting> setting)
{
    // A null setting is replaced by a default one, so every later m_setting-> access can assume
    // non-null.
    m_setting = setting ? std::move(setting) : objc::make<Setting>();
    setClipsToBounds(true);
    appendDuma(m_setting->danmuList);
    setBackgroundColor(uikit::UIColor::blackColor());

    // Bars exist before createPlayView so the player view inserted at index 0 lands beneath them,
    // and the player exists before the poster, which needs it.
    buildTopBar();
    buildBottomBar();
    createPlayView();
    setUpBottomBar();
    doBottomBarConstraint();
    buildPosterAndCenterButton();

    m_afterInterfaceOrientation = 0;
    m_oldinterfaceOrientation = uikit::UIInterfaceOrientationLandscapeRight;
    buildRecognizers();
    observeApplication();
    // Set last, so prepareAutoPlay cannot start playback before everything is built.
    m_isFirst = true;
    m_isPlayLoopRun = false;
}

// All three recognisers use the view as target and delegate, so the delegate selectors registered
// in defineSharedMethods decide how they interact; destroy() removes all three.
template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::buildRecognizers()
{
    using uikit::UITapGestureRecognizer;
    Ref<NSObject> self(this);
    m_tapGesture = objc::make<UITapGestureRecognizer>();
    m_tapGesture->initWithTarget(self, "singleTap:");
    m_tapGesture->setNumberOfTapsRequired(1);
    m_tapGesture->setDelegate(self);
    addGestureRecognizer(m_tapGesture);
    m_doubleGesture = objc::make<UITapGestureRecognizer>();
    m_doubleGesture->initWithTarget(self, "doubleTap:");
    m_doubleGesture->setNumberOfTapsRequired(2);
    m_doubleGesture->setDelegate(self);
    addGestureRecognizer(m_doubleGesture);
    m_directionGesture = objc::make<typename Variant::DirectionGestureRecognizer>();
    m_directionGesture->initWithTarget(self, "directionGesture:");
    m_directionGesture->setDelegate(self);
    addGestureRecognizer(m_directionGesture);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::observeApplication()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<VideoPlayViewCore> weak(this);
    auto on = [&](char const* name, void (VideoPlayViewCore::*handler)()) {
        // A nullptr sender observes application-wide; the tokens are removed by destroy() or the
        // destructor.
        m_appObservers.push_back(center.addObserver(this, name, nullptr, [weak, handler](foundation::NSNotification const&) {
            if (auto view = weak.lock(); view && !view->m_destroyed)
                ((*view).*handler)();
        }));
    };
    on(uikit::UIApplicationWillResignActiveNotification, &VideoPlayViewCore::applicationWillResignActive);
    on(uikit::UIApplicationDidBecomeActiveNotification, &VideoPlayViewCore::applicationDidBecomeActive);
    // Only rotation-following variants get this handler, which pairs with the m_isShowBuffingView2
    // branch of setFrame.
    if constexpr (Variant::kFollowsStatusBarRotation)
        on(uikit::UIApplicationWillChangeStatusBarOrientationNotification, &VideoPlayViewCore::statusBarWillChangeOrientation);
    // Observed as the view always did; the status bar's change is what the view follows.
    m_appObservers.push_back(center.addObserver(this, uikit::UIDeviceOrientationDidChangeNotification, nullptr, [](auto const&) { }));
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::later(double seconds, std::function<void(VideoPlayViewCore&)> work,
    dispatch::TaskHandle* handle)
{
    Weak<VideoPlayViewCore> weak(this);
    auto const generation = m_playerGeneration;
    // Dropped if the view is gone, destroyed, or now has a newer player than when the work was
    // scheduled.
    auto task = [weak, generation, work = std::move(work)] {
        auto view = weak.lock();
        if (view && !view->m_destroyed && view->m_playerGeneration == generation)
            work(*view);
    };
    auto& loop = dispatch::MainLoop::main();
    // A zero or negative delay with no handle uses a plain post; with a handle the task is always
    // delayed-posted, even for zero, so the handle can cancel it.
    if (seconds <= 0 && !handle) {
        loop.post(std::move(task));
        return;
    }
    auto posted = loop.postDelayed(seconds, std::move(task));
    if (handle)
        *handle = posted;
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::tellDelegate(char const* selector)
{
    // The delegate is held weakly and locked for this one send.
    objc::sendIfResponds(m_delegate.lock().get(), selector, Ref<NSObject>(this));
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::tellDelegateDictionary(char const* selector, foundation::Value detail)
{
    using foundation::Value;
    // The detail is wrapped as {"detail": ...}, so {"time": 3} arrives as {"detail": {"time": 3}}.
    objc::sendIfResponds(m_delegate.lock().get(), selector, foundation::box(Value::dictionary({ { "detail", std::move(detail) } })));
}

// Layout.

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::prepareAutoPlay()
{
    // Plays on every call while these hold; with kAutoplaysAtLayout this runs on each layout pass,
    // so only clearing m_isFirst stops repeats.
    if (m_setting && m_isFirst && m_setting->isAutoplay && !m_destroyed)
        play();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::setFrame(CGRect frame)
{
    // An unchanged frame returns early, with no relayout or buffering redraw.
    if (frame == this->frame())
        return;
    ViewBase::setFrame(frame);
    // Rotation-following variants redraw the buffering view only if statusBarWillChangeOrientation
    // hid it; others lay out the picture now and redraw a visible buffering view at the new size.
    if constexpr (Variant::kFollowsStatusBarRotation) {
        if (m_isShowBuffingView2) {
            m_isShowBuffingView2 = false;
            showBuffuingView();
        }
    } else {
        layoutPlayerView();
        if (m_isShowBuffingView) {
            dismissBuffuingView();
            showBuffuingView();
        }
    }
    setNeedsLayout();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::layoutSubviews()
{
    // Autoresizing leaves a turned view alone: the orientation fix's picture is laid out here.
    if (!Variant::kPlayerViewAutoresizes || m_orientationType != 0)
        layoutPlayerView();
    // Poster and overlay follow the full bounds; the button keeps a kCenterButtonSide square
    // centred, so for bounds 320 by 180 and a side of 60 its frame starts at (130, 60).
    CGRect const area = bounds();
    if (m_thumbImageView)
        m_thumbImageView->setFrame(area);
    if (m_videoPlayOverlayView)
        m_videoPlayOverlayView->setFrame(area);
    if (m_centerPlayButton) {
        m_centerPlayButton->setBounds({ {}, { kCenterButtonSide, kCenterButtonSide } });
        m_centerPlayButton->setCenter({ uikit::CGRectGetMidX(area), uikit::CGRectGetMidY(area) });
    }
    // Both bars are re-constrained with their current shown flags on every pass.
    doTopBarBackViewConstraint(m_topBarShown);
    doBottomBarBackViewConstraint(m_barShown);
    // A view placed without the runtime's layout hook starts at its own first layout.
    if constexpr (Variant::kAutoplaysAtLayout)
        prepareAutoPlay();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::layoutPlayerView()
{
    if (!m_videoPlayer)
        return;
    auto view = m_videoPlayer->view();
    CGRect const area = bounds();
    bool const swapped = m_orientationType == 2 || m_orientationType == 3;
    // The transform is reset first so bounds and centre apply to the unturned view before the new
    // rotation goes on.
    view->setTransform(uikit::CGAffineTransformIdentity);
    // Types 2 and 3 swap width and height: for bounds 320 by 180 and type 3 the view gets 180 by
    // 320 at (160, 90) turned π/2, filling the area; type 1 turns half way at the same size,
    // others stay upright.
    view->setBounds({ {}, swapped ? CGSize { area.size.height, area.size.width } : area.size });
    view->setCenter({ uikit::CGRectGetMidX(area), uikit::CGRectGetMidY(area) });
    switch (m_orientationType) {
    case 3:
        view->setTransform(uikit::CGAffineTransformMakeRotation(M_PI_2));
        break;
    case 2:
        view->setTransform(uikit::CGAffineTransformMakeRotation(-M_PI_2));
        break;
    case 1:
        view->setTransform(uikit::CGAffineTransformMakeRotation(-M_PI));
        break;
    default:
        break;
    }
}

template<class ViewBase, class Variant>
Ref<H5VideoPlayOverlayView> VideoPlayViewCore<ViewBase, Variant>::overlay()
{
    // Made on first request, hidden, and placed under the bottom bar when it exists so the bar
    // stays on top; later calls return the same view.
    if (!m_videoPlayOverlayView) {
        m_videoPlayOverlayView = objc::make<typename Variant::OverlayView>();
        m_videoPlayOverlayView->initWithFrame(bounds());
        m_videoPlayOverlayView->setDelegate(Ref<NSObject>(this));
        m_videoPlayOverlayView->setHidden(true);
        if (m_bottomBarBackView)
            insertSubviewBelowSubview(m_videoPlayOverlayView, m_bottomBarBackView);
        else
            addSubview(m_videoPlayOverlayView);
    }
    return m_videoPlayOverlayView;
}

// Comments.

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::appendDuma(foundation::Value const& comments)
{
    // Copies each element into m_dumaLists as is; fields are checked only when a comment is shown.
    for (auto const& comment : comments.asArray())
        m_dumaLists.push_back(comment);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::clearDanmaku()
{
    m_dumaLists.clear();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::sendDanmaku(foundation::Value const& comment)
{
    // Dropped when the setting disables danmaku or the switch is missing or off; otherwise shown
    // now while playing, or queued.
    if (!m_setting->enableDanmu || !m_danmuSwitchView || !m_danmuSwitchView->isSelected())
        return;
    if (m_videoPlayer && m_videoPlayer->isPlaying())
        __sendDanmaku(comment);
    else
        m_dumaLists.push_back(comment);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::__sendDanmaku(foundation::Value const& comment)
{
    using uikit::UIColor;
    // A comment without string text is ignored; a missing or unparsed colour becomes white and a
    // missing or non-number time becomes 0.
    if (!comment["text"].isString())
        return;
    Ref<UIColor> color = comment["color"].isString() ? runtime::colorWithCSS(comment["color"].asString()) : nullptr;
    if (!color)
        color = UIColor::whiteColor();
    float const time = comment["time"].isNumber() ? static_cast<float>(comment["time"].asDouble()) : 0;
    // Made on first use, attached to this view and started, so a view that never shows a comment
    // never has a manager.
    if (!m_danmakuManager) {
        m_danmakuManager = objc::make<typename Variant::DanmakuManager>();
        m_danmakuManager->initWithView(Ref<uikit::UIView>(this));
        m_danmakuManager->prepareDanmakus();
        m_danmakuManager->play();
    }
    m_danmakuManager->sendDanmaku(comment["text"].asString(), color, time);
}

// The application's state.

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::applicationWillResignActive()
{
    // m_restorePlay records that this handler paused playback, so the return to active resumes
    // only that; a video already paused stays paused.
    if (m_isPlaying && !m_restorePlay) {
        m_restorePlay = true;
        pause();
        m_isPlaying = false;
    }
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::applicationDidBecomeActive()
{
    if (!m_isPlaying && m_restorePlay) {
        m_restorePlay = false;
        play();
        m_isPlaying = true;
    }
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::statusBarWillChangeOrientation()
{
    // Hides a visible buffering view before rotation and flags m_isShowBuffingView2 so setFrame
    // shows it again at the new frame.
    if (!m_isShowBuffingView)
        return;
    dismissBuffuingView();
    m_isShowBuffingView2 = true;
}

// The end.

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::destroy()
{
    // A second call returns here.
    if (m_destroyed)
        return;
    // Full screen is left before m_destroyed is set, undoing the orientation lock and window
    // placement.
    if (m_isFullScreen)
        exitFullScreenForjs();
    // Set early so queued callbacks and handlers that check it do nothing from here on.
    m_destroyed = true;
    m_hideBarTask.cancel();
    m_displayLink.reset();
    m_seekPostionBlock = nullptr;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_appObservers)
        center.removeObserver(id);
    m_appObservers.clear();
    for (auto const& recognizer : { Ref<uikit::UIGestureRecognizer>(m_tapGesture), Ref<uikit::UIGestureRecognizer>(m_doubleGesture),
             Ref<uikit::UIGestureRecognizer>(m_directionGesture) }) {
        if (recognizer)
            removeGestureRecognizer(recognizer);
    }
    if (m_danmakuManager)
        m_danmakuManager->destroy();
    dismissBuffuingView();
    // destroyPlayView also removes the player observers; leaving the superview comes last.
    destroyPlayView();
    removeFromSuperview();
}
