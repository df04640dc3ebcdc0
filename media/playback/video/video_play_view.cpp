// The player view's construction, selectors, layout, comments, the application's state, its
// reports and its end.

#include "media/playback/video/video_play_view.h"

#include "media/playback/player_views/wx_player_views.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/plugin/main_thread_work.h"

#include <cmath>

OBJC_DEFINE_CLASS(VideoPlayView)

void VideoPlayView::defineMethods(objc::ClassBuilder<VideoPlayView>& b)
{
    defineRequests(b);
    // What its own controls, recognizers and overlay send it.
    b.method("onClickRepeatPlay", &VideoPlayView::onClickRepeatPlay);
    b.method("onClickPlayPauseSwitchButton", &VideoPlayView::onClickPlayPauseSwitchButton);
    b.method("onClickCenterPlayPauseSwitchButton", &VideoPlayView::onClickCenterPlayPauseSwitchButton);
    b.method("onClickisMuteSwitchButton", &VideoPlayView::onClickisMuteSwitchButton);
    b.method("onClickEnterFullScreenButton", &VideoPlayView::onClickEnterFullScreenButton);
    b.method("onBackFullButtonClick", &VideoPlayView::onBackFullButtonClick);
    b.method("onDanmuSwitchViewValueChanged", &VideoPlayView::onDanmuSwitchViewValueChanged);
    b.method("onSliderTouchDown", &VideoPlayView::onSliderTouchDown);
    b.method("onSliderValueChange", &VideoPlayView::onSliderValueChange);
    b.method("onSliderTouchUp", &VideoPlayView::onSliderTouchUp);
    b.method("singleTap:", &VideoPlayView::singleTap);
    b.method("doubleTap:", &VideoPlayView::doubleTap);
    b.method("directionGesture:", &VideoPlayView::directionGesture);
    b.method("gestureRecognizer:shouldReceiveTouch:", &VideoPlayView::gestureRecognizerShouldReceiveTouch);
    b.method("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
        &VideoPlayView::gestureRecognizerShouldRecognizeSimultaneously);
    // Each front end's overlay asks its delegate through a protocol of its own.
    b.conformsTo(H5VideoPlayOverlayViewProtocol());
    b.conformsTo(WXH5VideoPlayOverlayViewProtocol());
}

VideoPlayView::VideoPlayView() = default;

// A view torn down without destroy still cancels its timer and observers and shuts its player
// down. After destroy the observer list is empty, so nothing is removed twice.
VideoPlayView::~VideoPlayView()
{
    m_hideBarTask.cancel();
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_appObservers)
        center.removeObserver(id);
    unobservePlayer();
    if (m_videoPlayer)
        m_videoPlayer->shutdown();
}

// The variant must be set first, because options() and choices() go through it. Queued comments
// are taken from the options before anything plays. The bars are built before the player view and
// wired to it after, and the poster and centre button go on top.
void VideoPlayView::build(std::unique_ptr<PlayerVariant> variant, uikit::UIView& placed)
{
    m_variant = std::move(variant);
    m_placedView = Weak<uikit::UIView>(&placed);
    setClipsToBounds(true);
    appendDuma(options().danmuList);
    setBackgroundColor(uikit::UIColor::blackColor());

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
    // This flag lets prepareAutoPlay start playback. Until it is cleared, each call may start it.
    m_isFirst = true;
    m_isPlayLoopRun = false;
}

// Valid only after build, since the variant is null before it.
VideoPlayOptions& VideoPlayView::options() const { return m_variant->options(); }

Ref<uikit::UIView> VideoPlayView::placedView() const
{
    auto placed = m_placedView.lock();
    // If the placed view is gone, this view stands in. Delegate reports then carry it, and destroy
    // removes it from its superview.
    return placed ? placed : Ref<uikit::UIView>(const_cast<VideoPlayView*>(this));
}

void VideoPlayView::buildRecognizers()
{
    using uikit::UITapGestureRecognizer;
    Ref<NSObject> self(this);
    m_tapGesture = objc::make<UITapGestureRecognizer>();
    m_tapGesture->initWithTarget(self, "singleTap:");
    m_tapGesture->setNumberOfTapsRequired(1);
    // Making this view the delegate of each recognizer sends the recognizers' should-receive and
    // simultaneous questions to the methods bound in defineMethods.
    m_tapGesture->setDelegate(self);
    addGestureRecognizer(m_tapGesture);
    m_doubleGesture = objc::make<UITapGestureRecognizer>();
    m_doubleGesture->initWithTarget(self, "doubleTap:");
    m_doubleGesture->setNumberOfTapsRequired(2);
    m_doubleGesture->setDelegate(self);
    addGestureRecognizer(m_doubleGesture);
    // The pan recognizer's class comes from the front end. It is started here exactly like the
    // taps.
    m_directionGesture = m_variant->makeDirectionGestureRecognizer();
    m_directionGesture->initWithTarget(self, "directionGesture:");
    m_directionGesture->setDelegate(self);
    addGestureRecognizer(m_directionGesture);
}

void VideoPlayView::observeApplication()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<VideoPlayView> weak(this);
    auto on = [&](char const* name, void (VideoPlayView::*handler)()) {
        // The observer holds the view weakly and skips a destroyed view, so a notification during
        // or after destroy does nothing.
        m_appObservers.push_back(center.addObserver(this, name, nullptr, [weak, handler](foundation::NSNotification const&) {
            if (auto view = weak.lock(); view && !view->m_destroyed)
                ((*view).*handler)();
        }));
    };
    on(uikit::UIApplicationWillResignActiveNotification, &VideoPlayView::applicationWillResignActive);
    on(uikit::UIApplicationDidBecomeActiveNotification, &VideoPlayView::applicationDidBecomeActive);
    // Only front ends that follow the status bar's turn listen for it. Without it, the loading
    // indicator is handled at each frame change instead.
    if (choices().followsStatusBarRotation)
        on(uikit::UIApplicationWillChangeStatusBarOrientationNotification, &VideoPlayView::statusBarWillChangeOrientation);
    // Observed as the view always did; the status bar's change is what the view follows.
    m_appObservers.push_back(center.addObserver(this, uikit::UIDeviceOrientationDidChangeNotification, nullptr, [](auto const&) { }));
}

void VideoPlayView::later(double seconds, std::function<void(VideoPlayView&)> work)
{
    // The task runs only if the view is still live and still has the same player. A task queued
    // for a player that has since been replaced is dropped.
    auto const generation = m_playerGeneration;
    auto task = [generation, work = std::move(work)](VideoPlayView& view) {
        if (!view.m_destroyed && view.m_playerGeneration == generation)
            work(view);
    };
    // Zero or negative delays run on the next main-loop turn rather than at once.
    if (seconds <= 0)
        runtime::runLater(this, std::move(task));
    else
        runtime::runAfter(this, seconds, std::move(task));
}

void VideoPlayView::tellDelegate(char const* selector)
{
    // The delegate is told only if it answers the selector, and the argument is the placed view
    // rather than this view.
    objc::sendIfResponds(m_delegate.lock().get(), selector, Ref<NSObject>(placedView()));
}

void VideoPlayView::tellDelegateDictionary(char const* selector, foundation::Value detail)
{
    using foundation::Value;
    // The detail is wrapped as {"detail": ...} and boxed, the shape the delegate's event methods
    // pass on.
    objc::sendIfResponds(m_delegate.lock().get(), selector, foundation::box(Value::dictionary({ { "detail", std::move(detail) } })));
}

// Layout.

void VideoPlayView::prepareAutoPlay()
{
    // Autoplay needs a built view, the first-play flag, the option set and a live view; if any is
    // missing, nothing happens.
    if (m_variant && m_isFirst && options().isAutoplay && !m_destroyed)
        play();
}

void VideoPlayView::setFrame(CGRect frame)
{
    // Setting the same frame again is a no-op, so it triggers no relayout and does not restart the
    // loading indicator.
    if (frame == this->frame())
        return;
    UIView::setFrame(frame);
    // A carried view follows its front end's frames instead.
    if (placedView().get() == this)
        placedFrameDidChange();
}

void VideoPlayView::placedFrameDidChange()
{
    // A front end sets its frame before it builds the view: then there is nothing to follow.
    bool const built = m_variant != nullptr;
    // When the view follows the status bar, the indicator returns once, only if the turn took it
    // away. Otherwise the player view is laid out again and a showing indicator is redrawn at the
    // new size.
    if (built && choices().followsStatusBarRotation) {
        if (m_isShowBuffingView2) {
            m_isShowBuffingView2 = false;
            showBuffuingView();
        }
    } else if (built) {
        layoutPlayerView();
        if (m_isShowBuffingView) {
            dismissBuffuingView();
            showBuffuingView();
        }
    }
    setNeedsLayout();
}

void VideoPlayView::layoutSubviews()
{
    // Nothing to lay out before it is built.
    if (!m_variant)
        return;
    // Autoresizing leaves a turned view alone: the orientation fix's picture is laid out here.
    if (!choices().playerViewAutoresizes || m_orientationType != 0)
        layoutPlayerView();
    CGRect const area = bounds();
    if (m_thumbImageView)
        m_thumbImageView->setFrame(area);
    if (m_videoPlayOverlayView)
        m_videoPlayOverlayView->setFrame(area);
    if (m_centerPlayButton) {
        m_centerPlayButton->setBounds({ {}, { kCenterButtonSide, kCenterButtonSide } });
        m_centerPlayButton->setCenter({ uikit::CGRectGetMidX(area), uikit::CGRectGetMidY(area) });
    }
    doTopBarBackViewConstraint(m_topBarShown);
    doBottomBarBackViewConstraint(m_barShown);
    // A view placed without the runtime's layout hook starts at its own first layout.
    if (choices().autoplaysAtLayout)
        prepareAutoPlay();
}

void VideoPlayView::layoutPlayerView()
{
    if (!m_videoPlayer)
        return;
    auto view = m_videoPlayer->view();
    CGRect const area = bounds();
    // Types 2 and 3 are quarter turns, so the bounds swap sides: a 320 × 180 area gives a 180 ×
    // 320 player view, which the rotation then turns to fill the area. Type 1 is a half turn with
    // no swap.
    bool const swapped = m_orientationType == 2 || m_orientationType == 3;
    // The transform is reset first so that the bounds and centre are set on the unturned view.
    view->setTransform(uikit::CGAffineTransformIdentity);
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

Ref<H5VideoPlayOverlayView> VideoPlayView::overlay()
{
    // The overlay is made on first use, starts hidden, and sits below the bottom bar so the
    // controls stay above it.
    if (!m_videoPlayOverlayView) {
        m_videoPlayOverlayView = m_variant->makeOverlayView();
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

void VideoPlayView::appendDuma(foundation::Value const& comments)
{
    for (auto const& comment : comments.asArray())
        m_dumaLists.push_back(comment);
}

void VideoPlayView::clearDanmaku()
{
    m_dumaLists.clear();
}

void VideoPlayView::sendDanmaku(foundation::Value const& comment)
{
    // A comment is dropped when comments are disabled, there is no switch, or the switch is off.
    // While nothing plays it waits in the queue.
    if (!options().enableDanmu || !m_danmuSwitchView || !m_danmuSwitchView->isSelected())
        return;
    if (m_videoPlayer && m_videoPlayer->isPlaying())
        __sendDanmaku(comment);
    else
        m_dumaLists.push_back(comment);
}

void VideoPlayView::__sendDanmaku(foundation::Value const& comment)
{
    using uikit::UIColor;
    // A comment without a string text is ignored. A missing or unreadable color falls back to
    // white, and a missing time to 0.
    if (!comment["text"].isString())
        return;
    Ref<UIColor> color = comment["color"].isString() ? runtime::colorWithCSS(comment["color"].asString()) : nullptr;
    if (!color)
        color = UIColor::whiteColor();
    float const time = comment["time"].isNumber() ? static_cast<float>(comment["time"].asDouble()) : 0;
    // The comment manager is made, prepared and started with the first comment that is actually
    // shown.
    if (!m_danmakuManager) {
        m_danmakuManager = m_variant->makeDanmakuManager();
        m_danmakuManager->initWithView(Ref<uikit::UIView>(this));
        m_danmakuManager->prepareDanmakus();
        m_danmakuManager->play();
    }
    m_danmakuManager->sendDanmaku(comment["text"].asString(), color, time);
}

// The application's state and the placed view's hiding.

void VideoPlayView::applicationWillResignActive()
{
    // Only playback that was running is paused, and the restore flag marks it. A second resign
    // before activation changes nothing.
    if (m_isPlaying && !m_restorePlay) {
        m_restorePlay = true;
        pause();
        m_isPlaying = false;
    }
}

void VideoPlayView::applicationDidBecomeActive()
{
    // Playback resumes only when the resign paused it, so a video the user had paused stays
    // paused.
    if (!m_isPlaying && m_restorePlay) {
        m_restorePlay = false;
        play();
        m_isPlaying = true;
    }
}

void VideoPlayView::statusBarWillChangeOrientation()
{
    if (!m_isShowBuffingView)
        return;
    // The indicator is taken away during the turn, and the flag has placedFrameDidChange bring it
    // back at the next frame.
    dismissBuffuingView();
    m_isShowBuffingView2 = true;
}

void VideoPlayView::placedViewHiddenChanged(bool hidden)
{
    // Hiding pauses only running playback and remembers that it did. Showing resumes only what
    // hiding paused.
    if (hidden && m_videoPlayer && m_videoPlayer->isPlaying()) {
        pause();
        m_isPlayAfterShow = true;
    } else if (!hidden && m_isPlayAfterShow) {
        play();
        m_isPlayAfterShow = false;
    }
}

// The end.

void VideoPlayView::destroy()
{
    // A second destroy does nothing.
    if (m_destroyed)
        return;
    // Full screen is left while the view still counts as live, before the flag below makes queued
    // tasks and observers skip it.
    if (m_isFullScreen)
        exitFullScreenForjs();
    m_destroyed = true;
    m_hideBarTask.cancel();
    m_displayLink.reset();
    m_seekPostionBlock = nullptr;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_appObservers)
        center.removeObserver(id);
    // The list is cleared so that the destructor removes no observer a second time.
    m_appObservers.clear();
    for (auto const& recognizer : { Ref<uikit::UIGestureRecognizer>(m_tapGesture), Ref<uikit::UIGestureRecognizer>(m_doubleGesture),
             Ref<uikit::UIGestureRecognizer>(m_directionGesture) }) {
        // Recognizers that were never made are skipped.
        if (recognizer)
            removeGestureRecognizer(recognizer);
    }
    if (m_danmakuManager)
        m_danmakuManager->destroy();
    dismissBuffuingView();
    destroyPlayView();
    // The placed view, or this view when that is gone, leaves its superview last, after the player
    // view is destroyed.
    if (auto placed = placedView())
        placed->removeFromSuperview();
}
