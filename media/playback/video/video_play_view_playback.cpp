// The player view's playback: requests, the player's notifications, the tick, the end and the
// loading indicator.

#include "media/playback/video/video_play_view.h"

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "platform/foundation/coercion.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_url_error.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/optional_send.h"
#include "platform/progressview/progress_indicator_view.h"

#include <cmath>
#include <cstdio>
#include <utility>

// __play does the work. Only when it succeeds are the pan gesture enabled, the repeat view hidden
// and the button set to playing. m_isPlayAfterShow is cleared either way.
void VideoPlayView::play()
{
    if (__play()) {
        if (m_directionGesture)
            m_directionGesture->setEnabled(true);
        if (m_videoPlayOverlayView)
            m_videoPlayOverlayView->hideRepeatView();
        turnOnPlayPauseButton(true);
    }
    m_isPlayAfterShow = false;
}

bool VideoPlayView::__play()
{
    // With no player, the delegate gets an NSURLErrorDomain error with code -1 and the play fails.
    if (!m_videoPlayer) {
        auto error = foundation::NSError::create({ NSURLErrorDomain, -1, "file not found" });
        objc::sendIfResponds(m_delegate.lock().get(), h5video::kError, Ref<NSObject>(placedView()), Ref<NSObject>(error));
        return false;
    }
    if (m_videoPlayOverlayView)
        m_videoPlayOverlayView->hideRepeatView();
    if (m_centerPlayButton)
        m_centerPlayButton->setHidden(true);
    if (!m_videoPlayer->isPlaying()) {
        // After a playback error, stop() rebuilds the player first, so the calls below go to the
        // new one.
        if (m_isPlayError) {
            m_isPlayError = false;
            stop();
        }
        // An unprepared player shows the loading indicator and is prepared before play is called.
        if (!m_videoPlayer->isPreparedToPlay()) {
            showBuffuingView();
            m_videoPlayer->prepareToPlay();
        }
        m_videoPlayer->play();
        m_isFirst = false;
    }
    // Queued comments are sent on a later turn. The list is moved out and cleared first, so the
    // loop walks a copy that the sending cannot change.
    later(0, [](VideoPlayView& view) {
        auto comments = std::move(view.m_dumaLists);
        view.m_dumaLists.clear();
        for (auto const& comment : comments)
            view.__sendDanmaku(comment);
    });
    tellDelegate(h5video::kPlay);
    return true;
}

// The button is turned off before pausing. __pause also drops the loading indicator and reports
// kPause.
void VideoPlayView::pause()
{
    turnOnPlayPauseButton(false);
    __pause();
    m_isPlayAfterShow = false;
}

void VideoPlayView::__pause()
{
    dismissBuffuingView();
    if (m_videoPlayer)
        m_videoPlayer->pause();
    tellDelegate(h5video::kPause);
}

// Rebuilds the player from the options. createPlayView puts the new player's view at index 0, so
// the poster is put back above it.
void VideoPlayView::stop()
{
    resetUI();
    destroyPlayView();
    createPlayView();
    if (m_thumbImageView && m_videoPlayer)
        insertSubviewAboveSubview(m_thumbImageView, m_videoPlayer->view());
    m_isPlayAfterShow = false;
}

// While playing, the seek happens at once and shows the loading indicator. Otherwise it is stored
// for runDeferredSeek to run once playback starts, replacing any earlier pending seek.
void VideoPlayView::seek(float seconds)
{
    if (!m_videoPlayer)
        return;
    if (m_isPlaying) {
        showBuffuingView();
        m_videoPlayer->setCurrentPlaybackTime(seconds);
        return;
    }
    // Held weakly, so if that player is gone when the stored seek runs, the seek does nothing.
    Weak<movieplayer::MoviePlayerController> player(m_videoPlayer);
    m_seekPostionBlock = [player, seconds] {
        if (auto current = player.lock())
            current->setCurrentPlaybackTime(seconds);
    };
}

void VideoPlayView::playbackReate(float rate)
{
    if (m_videoPlayer)
        m_videoPlayer->setPlaybackRate(rate);
}

// A positive duration in the options wins. Otherwise the player's duration is rounded to the
// nearest second (59.6 gives 60), and an unknown, non-finite or non-positive duration gives 0.
long VideoPlayView::durationSeconds() const
{
    if (options().duration > 0)
        return foundation::saturatingInt(options().duration);
    double const duration = m_videoPlayer ? m_videoPlayer->duration() : 0;
    return std::isfinite(duration) && duration > 0 ? foundation::saturatingInt(duration + 0.5) : 0;
}

// The player's notifications.

void VideoPlayView::loadStateDidChange()
{
    using namespace movieplayer;
    unsigned long const state = m_videoPlayer->loadState();
    // The exact pair Playable|PlaythroughOK is tested first and only hides the poster.
    // PlaythroughOK with other bits dismisses the indicator, and Stalled shows it and reports
    // buffering.
    if (state == (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK)) {
        if (m_thumbImageView)
            m_thumbImageView->setHidden(true);
    } else if (state & MovieLoadStatePlaythroughOK) {
        dismissBuffuingView();
    } else if (state & MovieLoadStateStalled) {
        showBuffuingView();
        tellDelegate(h5video::kBuffering);
    }
}

void VideoPlayView::preparedToPlayDidChange()
{
    // Streams have no duration, so the progress controls are hidden and the slider disabled.
    if (m_isStreamVideo) {
        m_durationLabel->setHidden(true);
        m_slider->setHidden(true);
        m_playTimeLabel->setHidden(true);
        m_slider->setEnabled(false);
        return;
    }
    // For files, the slider spans 0 to the duration. The progress controls are shown only when
    // isShowProgress is set.
    long const duration = durationSeconds();
    m_slider->setEnabled(true);
    m_slider->setMinimumValue(0);
    m_slider->setMaximumValue(static_cast<float>(duration));
    m_durationLabel->setText(foramtStringByPosition(duration));
    if (options().isShowProgress) {
        m_durationLabel->setHidden(false);
        m_slider->setHidden(false);
        m_playTimeLabel->setHidden(false);
    }
    doBottomBarConstraint();
}

void VideoPlayView::playbackStateDidChange()
{
    using namespace movieplayer;
    switch (m_videoPlayer->playbackState()) {
    case MoviePlaybackStateStopped:
        pauseTick();
        break;
    case MoviePlaybackStatePlaying:
        dismissBuffuingView();
        // seek() reads m_isPlaying to choose between seeking at once and deferring.
        m_isPlaying = true;
        runTick();
        // m_isPlayLoopRun makes the initial time and the slider enabling happen only on the first
        // play of this view.
        if (!m_isPlayLoopRun) {
            m_isPlayLoopRun = true;
            if (options().initialTime > 0)
                m_videoPlayer->setCurrentPlaybackTime(options().initialTime);
            m_slider->setEnabled(true);
        }
        // A seek stored while not playing runs now.
        runDeferredSeek();
        break;
    case MoviePlaybackStatePaused:
        pauseTick();
        dismissBuffuingView();
        m_isPlaying = false;
        break;
    case MoviePlaybackStateInterrupted:
        pauseTick();
        dismissBuffuingView();
        break;
    default:
        break;
    }
}

void VideoPlayView::runDeferredSeek()
{
    // std::exchange clears the stored seek before it runs, so it runs once.
    if (!m_seekPostionBlock)
        return;
    // Under seeksAtOnceIntoPlayingFile, a player that is not playing, or a stream, keeps the seek
    // for a later state change. Otherwise the seek is run on a later turn.
    if (choices().seeksAtOnceIntoPlayingFile) {
        // At once, and only into a file that really plays: a stream keeps it pending.
        if (!m_videoPlayer->isPlaying() || m_isStreamVideo)
            return;
        auto seek = std::exchange(m_seekPostionBlock, nullptr);
        showBuffuingView();
        seek();
    } else {
        auto seek = std::exchange(m_seekPostionBlock, nullptr);
        later(0, [seek](VideoPlayView&) { seek(); });
    }
}

void VideoPlayView::playbackDidFinish(foundation::NSNotification const& notification)
{
    using namespace movieplayer;
    // The finish reason comes from the notification's userInfo. All three handled reasons reset
    // m_timerCount.
    switch (notification.userInfo[MoviePlayerPlaybackDidFinishReasonUserInfoKey].asInt()) {
    case MovieFinishReasonPlaybackEnded:
        dismissBuffuingView();
        turnOnPlayPauseButton(false);
        // Only files get end handling, which is the repeat view or the loop. A stream just goes
        // idle.
        if (!m_isStreamVideo)
            doVideoPlayStop();
        m_isPlaying = false;
        m_timerCount = 0;
        pauseTick();
        break;
    case MovieFinishReasonPlaybackError:
        pauseTick();
        dismissBuffuingView();
        turnOnPlayPauseButton(false);
        objc::sendIfResponds(m_delegate.lock().get(), h5video::kError, Ref<NSObject>(placedView()), Ref<NSObject>());
        // Makes the next __play rebuild the player through stop() before playing.
        m_isPlayError = true;
        m_timerCount = 0;
        break;
    case MovieFinishReasonUserExited:
        pauseTick();
        m_timerCount = 0;
        break;
    default:
        break;
    }
}

// The system output volume is logged and, unless muted, copied to the player, so the hardware
// buttons drive playback volume.
void VideoPlayView::outputVolumeChanged()
{
    float const volume = avfoundation::AVAudioSession::sharedInstance()->outputVolume();
    char text[64];
    std::snprintf(text, sizeof text, "%f", volume);
    foundation::SystemLog::write(foundation::SystemLog::Level::info, "video", std::string("当前系统音量：") + text);
    if (!options().isMuted && m_videoPlayer)
        m_videoPlayer->setPlaybackVolume(volume);
}

void VideoPlayView::doVideoPlayStop()
{
    resetUI();
    if (m_directionGesture)
        m_directionGesture->setEnabled(false);
    pauseTick();
    // A looping video replays through onClickRepeatPlay after kReplayDelay. Otherwise the repeat
    // view shows the total duration, and the bottom bar is kept above it.
    if (options().isLoop) {
        later(kReplayDelay, [](VideoPlayView& view) { view.onClickRepeatPlay(); });
    } else {
        overlay()->initRepeatViewWithText(foramtStringByPosition(durationSeconds()));
        bringSubviewToFront(m_bottomBarBackView);
    }
    // Without the centre button option, the repeat view and the centre button are hidden even if
    // they were just shown.
    if (!options().isShowCenterPlayBtn) {
        if (m_videoPlayOverlayView)
            m_videoPlayOverlayView->hideRepeatView();
        if (m_centerPlayButton)
            m_centerPlayButton->setHidden(true);
    }
    tellDelegate(h5video::kEnded);
}

void VideoPlayView::onClickRepeatPlay()
{
    if (m_videoPlayOverlayView)
        m_videoPlayOverlayView->hideRepeatView();
    play();
    activeUI();
}

// The tick.

void VideoPlayView::runTick()
{
    // The display link is made once and kept across pauses. It holds the view weakly and skips
    // ticks once the view is destroyed.
    if (!m_displayLink) {
        Weak<VideoPlayView> weak(this);
        m_displayLink = std::make_unique<dispatch::DisplayLink>([weak](double) {
            if (auto view = weak.lock(); view && !view->m_destroyed)
                view->videoPlayerisPlaying();
        }, kTicksPerSecond);
    }
    m_displayLink->setPaused(false);
}

void VideoPlayView::pauseTick()
{
    if (m_displayLink)
        m_displayLink->setPaused(true);
}

void VideoPlayView::videoPlayerisPlaying()
{
    // Skipped while a seek gesture holds the slider.
    if (m_lockAutoUpdateSlider || !m_videoPlayer)
        return;
    if (m_isStreamVideo)
        ++m_timerCount;
    double const current = m_videoPlayer->currentPlaybackTime();
    // Rounded to the nearest second. The slider moves only when the player knows a positive
    // duration.
    long const position = static_cast<long>(current + 0.5);
    long const duration = durationSeconds();
    if (m_videoPlayer->duration() > 0)
        m_slider->setValue(static_cast<float>(position));
    m_playTimeLabel->setText(foramtStringByPosition(position));
    auto delegate = m_delegate.lock();
    Ref<NSObject> const reporter(placedView());
    // During a stream's first second, the delegate gets the tick count divided by 4 in integer
    // division (10 ticks report 2), with a duration of 0.
    if (m_isStreamVideo && current < 1)
        objc::sendIfResponds(delegate.get(), h5video::kTimeUpdate, reporter, static_cast<float>(m_timerCount / 4), 0.0f);
    else
        objc::sendIfResponds(delegate.get(), h5video::kTimeUpdate, reporter, static_cast<float>(position), static_cast<float>(duration));
}

// Formats as mm:ss under an hour and as h:mm:ss from an hour on: 59 gives "00:59" and 3725 gives
// "1:02:05".
std::string VideoPlayView::foramtStringByPosition(long seconds)
{
    char text[32];
    long const hours = seconds / 3600;
    if (hours == 0)
        std::snprintf(text, sizeof text, "%02ld:%02ld", (seconds % 3600) / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", hours, (seconds % 3600) / 60, seconds % 60);
    return text;
}

// The loading indicator.

void VideoPlayView::showBuffuingView()
{
    // The shared indicator is styled and shown in this view only when isShowLoading is set. The
    // flag stops repeated shows.
    if (!options().isShowLoading || m_isShowBuffingView)
        return;
    auto indicator = progressview::ProgressIndicatorView::sharedView();
    indicator->setMinimumSize({ 20, 20 });
    indicator->setRingThickness(4);
    indicator->setBackgroundColor(uikit::UIColor::clearColor());
    indicator->setForegroundColor(uikit::UIColor::whiteColor());
    indicator->showInView(Ref<uikit::UIView>(this), "");
    m_isShowBuffingView = true;
}

void VideoPlayView::dismissBuffuingView()
{
    if (!m_isShowBuffingView)
        return;
    auto indicator = progressview::ProgressIndicatorView::sharedView();
    // The indicator is shared, so it is dismissed only while it still sits in this view. The flag
    // is cleared regardless.
    if (indicator->superview().get() == this)
        indicator->dismiss();
    m_isShowBuffingView = false;
}
