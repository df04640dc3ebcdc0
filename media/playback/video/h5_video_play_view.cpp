// The player view's construction, layout, comments, hiding, the application's state and its end.

#include "media/playback/video/h5_video_play_view.h"

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <cmath>

using foundation::Value;
using namespace uikit;

OBJC_DEFINE_CLASS(H5VideoPlayView)

void H5VideoPlayView::defineMethods(objc::ClassBuilder<H5VideoPlayView>& b)
{
    b.method("initWithFrame:withSetting:withStyles:", &H5VideoPlayView::initWithBoxedStyles);
    b.property("appFrame", &H5VideoPlayView::appFrame, &H5VideoPlayView::setAppFrame);
    b.property("delegate", &H5VideoPlayView::delegate, &H5VideoPlayView::setDelegate);
    b.method("play", &H5VideoPlayView::play);
    b.method("pause", &H5VideoPlayView::pause);
    b.method("stop", &H5VideoPlayView::stop);
    b.method("seek:", &H5VideoPlayView::seek);
    b.method("playbackReate:", &H5VideoPlayView::playbackReate);
    b.method("__play", &H5VideoPlayView::__play);
    b.method("__pause", &H5VideoPlayView::__pause);
    b.method("qn_setHidden:", &H5VideoPlayView::qn_setHidden);
    b.method("destroy", &H5VideoPlayView::destroy);
    b.method("onLayout_", &H5VideoPlayView::onLayout_);
    b.method("createPlayView", &H5VideoPlayView::createPlayView);
    b.method("destroyPlayView", &H5VideoPlayView::destroyPlayView);
    b.method("updateLayout", &H5VideoPlayView::updateLayout);
    b.method("requestFullScreen:", &H5VideoPlayView::requestFullScreen);
    b.method("exitFullScreenForjs", &H5VideoPlayView::exitFullScreenForjs);
    b.method("onClickRepeatPlay", &H5VideoPlayView::onClickRepeatPlay);
    b.method("onClickPlayPauseSwitchButton", &H5VideoPlayView::onClickPlayPauseSwitchButton);
    b.method("onClickCenterPlayPauseSwitchButton", &H5VideoPlayView::onClickCenterPlayPauseSwitchButton);
    b.method("onClickisMuteSwitchButton", &H5VideoPlayView::onClickisMuteSwitchButton);
    b.method("onClickEnterFullScreenButton", &H5VideoPlayView::onClickEnterFullScreenButton);
    b.method("onBackFullButtonClick", &H5VideoPlayView::onBackFullButtonClick);
    b.method("onDanmuSwitchViewValueChanged", &H5VideoPlayView::onDanmuSwitchViewValueChanged);
    b.method("onSliderTouchDown", &H5VideoPlayView::onSliderTouchDown);
    b.method("onSliderValueChange", &H5VideoPlayView::onSliderValueChange);
    b.method("onSliderTouchUp", &H5VideoPlayView::onSliderTouchUp);
    b.method("singleTap:", &H5VideoPlayView::singleTap);
    b.method("doubleTap:", &H5VideoPlayView::doubleTap);
    b.method("directionGesture:", &H5VideoPlayView::directionGesture);
    b.method("gestureRecognizer:shouldReceiveTouch:", &H5VideoPlayView::gestureRecognizerShouldReceiveTouch);
    b.method("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
        &H5VideoPlayView::gestureRecognizerShouldRecognizeSimultaneously);
    b.conformsTo(H5VideoPlayOverlayViewProtocol());
}

H5VideoPlayView::H5VideoPlayView() = default;

H5VideoPlayView::~H5VideoPlayView()
{
    m_hideBarTask.cancel();
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_appObservers)
        center.removeObserver(id);
    unobservePlayer();
    if (m_videoPlayer)
        m_videoPlayer->shutdown();
}

Ref<H5VideoPlayView> H5VideoPlayView::initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, Value::Dictionary styles)
{
    TMBNView::initWithFrame(frame, std::move(styles), nullptr);
    m_setting = setting ? std::move(setting) : objc::make<H5VideoPlaySetting>();
    setClipsToBounds(true);
    appendDuma(m_setting->danmuList);
    setBackgroundColor(UIColor::blackColor());

    buildTopBar();
    buildBottomBar();
    createPlayView();
    setUpBottomBar();
    doBottomBarConstraint();
    buildPosterAndCenterButton();

    m_afterInterfaceOrientation = 0;
    m_oldinterfaceOrientation = UIInterfaceOrientationLandscapeRight;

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
    m_directionGesture = objc::make<H5UIDirectionGestureRecognizer>();
    m_directionGesture->initWithTarget(self, "directionGesture:");
    m_directionGesture->setDelegate(self);
    addGestureRecognizer(m_directionGesture);

    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<H5VideoPlayView> weak(this);
    auto on = [&](char const* name, void (H5VideoPlayView::*handler)()) {
        m_appObservers.push_back(center.addObserver(this, name, nullptr, [weak, handler](foundation::NSNotification const&) {
            if (auto view = weak.lock(); view && !view->m_destroyed)
                ((*view).*handler)();
        }));
    };
    on(UIApplicationWillResignActiveNotification, &H5VideoPlayView::applicationWillResignActive);
    on(UIApplicationDidBecomeActiveNotification, &H5VideoPlayView::applicationDidBecomeActive);
    on(UIApplicationWillChangeStatusBarOrientationNotification, &H5VideoPlayView::statusBarWillChangeOrientation);
    // Observed as the view always did; the status bar's change is what the view follows.
    m_appObservers.push_back(center.addObserver(this, UIDeviceOrientationDidChangeNotification, nullptr, [](auto const&) { }));

    m_isFirst = true;
    m_isPlayLoopRun = false;
    return Ref<H5VideoPlayView>(this);
}

Ref<H5VideoPlayView> H5VideoPlayView::initWithBoxedStyles(CGRect frame, Ref<H5VideoPlaySetting> setting, Ref<NSObject> styles)
{
    return initWithFrame(frame, std::move(setting), foundation::unbox(styles.get()).asDictionary());
}

void H5VideoPlayView::later(double seconds, std::function<void(H5VideoPlayView&)> work, dispatch::TaskHandle* handle)
{
    Weak<H5VideoPlayView> weak(this);
    auto const generation = m_playerGeneration;
    auto task = [weak, generation, work = std::move(work)] {
        auto view = weak.lock();
        if (view && !view->m_destroyed && view->m_playerGeneration == generation)
            work(*view);
    };
    auto& loop = dispatch::MainLoop::main();
    if (seconds <= 0 && !handle) {
        loop.post(std::move(task));
        return;
    }
    auto posted = loop.postDelayed(seconds, std::move(task));
    if (handle)
        *handle = posted;
}

void H5VideoPlayView::tellDelegate(char const* selector)
{
    objc::sendIfResponds(m_delegate.lock().get(), selector, Ref<NSObject>(this));
}

void H5VideoPlayView::tellDelegateDictionary(char const* selector, Value detail)
{
    objc::sendIfResponds(m_delegate.lock().get(), selector, foundation::box(Value::dictionary({ { "detail", std::move(detail) } })));
}

// Layout.

void H5VideoPlayView::onLayout_()
{
    layoutPlayerView();
    if (auto delegate = m_delegate.lock())
        objc::sendIfResponds(delegate.get(), h5video::kOnLayout, Ref<NSObject>(this));
    if (m_isFirst && m_setting->isAutoplay)
        play();
}

void H5VideoPlayView::setFrame(CGRect frame)
{
    if (frame == this->frame())
        return;
    TMBNView::setFrame(frame);
    if (m_isShowBuffingView2) {
        m_isShowBuffingView2 = false;
        showBuffuingView();
    }
    setNeedsLayout();
}

void H5VideoPlayView::layoutSubviews()
{
    layoutPlayerView();
    CGRect const area = bounds();
    if (m_thumbImageView)
        m_thumbImageView->setFrame(area);
    if (m_videoPlayOverlayView)
        m_videoPlayOverlayView->setFrame(area);
    if (m_centerPlayButton) {
        m_centerPlayButton->setBounds({ {}, { kCenterButtonSide, kCenterButtonSide } });
        m_centerPlayButton->setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
    }
    doTopBarBackViewConstraint(m_topBarShown);
    doBottomBarBackViewConstraint(m_barShown);
    // A view placed without the runtime's layout hook starts at its own first layout.
    if (m_isFirst && m_setting->isAutoplay && !m_destroyed)
        play();
}

void H5VideoPlayView::layoutPlayerView()
{
    if (!m_videoPlayer)
        return;
    auto view = m_videoPlayer->view();
    CGRect const area = bounds();
    bool const swapped = m_orientationType == 2 || m_orientationType == 3;
    view->setTransform(CGAffineTransformIdentity);
    view->setBounds({ {}, swapped ? CGSize { area.size.height, area.size.width } : area.size });
    view->setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
    switch (m_orientationType) {
    case 3:
        view->setTransform(CGAffineTransformMakeRotation(M_PI_2));
        break;
    case 2:
        view->setTransform(CGAffineTransformMakeRotation(-M_PI_2));
        break;
    case 1:
        view->setTransform(CGAffineTransformMakeRotation(-M_PI));
        break;
    default:
        break;
    }
}

Ref<H5VideoPlayOverlayView> H5VideoPlayView::overlay()
{
    if (!m_videoPlayOverlayView) {
        m_videoPlayOverlayView = objc::make<H5VideoPlayOverlayView>();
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

void H5VideoPlayView::appendDuma(Value const& comments)
{
    for (auto const& comment : comments.asArray())
        m_dumaLists.push_back(comment);
}

void H5VideoPlayView::clearDanmaku() { m_dumaLists.clear(); }

void H5VideoPlayView::sendDanmaku(Value const& comment)
{
    if (!m_setting->enableDanmu || !m_danmuSwitchView || !m_danmuSwitchView->isSelected())
        return;
    if (m_videoPlayer && m_videoPlayer->isPlaying())
        __sendDanmaku(comment);
    else
        m_dumaLists.push_back(comment);
}

void H5VideoPlayView::__sendDanmaku(Value const& comment)
{
    if (!comment["text"].isString())
        return;
    Ref<UIColor> color = comment["color"].isString() ? runtime::colorWithCSS(comment["color"].asString()) : nullptr;
    if (!color)
        color = UIColor::whiteColor();
    float const time = comment["time"].isNumber() ? static_cast<float>(comment["time"].asDouble()) : 0;
    if (!m_danmakuManager) {
        m_danmakuManager = objc::make<H5DanmakuManager>();
        m_danmakuManager->initWithView(Ref<UIView>(this));
        m_danmakuManager->prepareDanmakus();
        m_danmakuManager->play();
    }
    m_danmakuManager->sendDanmaku(comment["text"].asString(), color, time);
}

// Hiding and the application's state.

void H5VideoPlayView::qn_setHidden(bool hidden)
{
    setHidden(hidden);
    if (hidden && m_videoPlayer && m_videoPlayer->isPlaying()) {
        pause();
        m_isPlayAfterShow = true;
    } else if (!hidden && m_isPlayAfterShow) {
        play();
        m_isPlayAfterShow = false;
    }
}

void H5VideoPlayView::applicationWillResignActive()
{
    if (m_isPlaying && !m_restorePlay) {
        m_restorePlay = true;
        pause();
        m_isPlaying = false;
    }
}

void H5VideoPlayView::applicationDidBecomeActive()
{
    if (!m_isPlaying && m_restorePlay) {
        m_restorePlay = false;
        play();
        m_isPlaying = true;
    }
}

void H5VideoPlayView::statusBarWillChangeOrientation()
{
    if (!m_isShowBuffingView)
        return;
    dismissBuffuingView();
    m_isShowBuffingView2 = true;
}

// The end.

void H5VideoPlayView::destroy()
{
    if (m_destroyed)
        return;
    if (m_isFullScreen)
        exitFullScreenForjs();
    m_destroyed = true;
    m_hideBarTask.cancel();
    m_displayLink.reset();
    m_seekPostionBlock = nullptr;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_appObservers)
        center.removeObserver(id);
    m_appObservers.clear();
    for (auto const& recognizer : { Ref<UIGestureRecognizer>(m_tapGesture), Ref<UIGestureRecognizer>(m_doubleGesture),
             Ref<UIGestureRecognizer>(m_directionGesture) }) {
        if (recognizer)
            removeGestureRecognizer(recognizer);
    }
    if (m_danmakuManager)
        m_danmakuManager->destroy();
    dismissBuffuingView();
    destroyPlayView();
    removeFromSuperview();
}
