#pragma once

// The video player view of both front ends, one class: the script front end's H5VideoPlayView
// (the runtime's native page view) carries one, the page component's WXH5VideoPlayView is one.
// At each point where the two differ it asks the variant it holds (player_variant.h).
//
// It owns one movie player (platform/movieplayer) for the current source, made from its option
// record with the source's format, codec, scaler and player options; it drives playback, shows
// the controls (a bottom bar with play/pause, position, slider, duration, comment switch, mute
// and full-screen buttons; a top bar in full screen), answers taps and pans (seek, brightness,
// volume), goes full screen in the key window, and reports playback to its delegate by the
// selectors of h5_video_play_view_delegate.h and wx_h5_video_play_view_delegate.h.
//
// The placed view: the view that its owner places, that full screen moves into the key window
// and turns, that destroy takes out, and that the reports name. It is this view, or the front
// end that carries it; such a front end keeps this view at its bounds and calls
// placedFrameDidChange for each new frame of its own.
//
// Sources: anything that is not a file is percent-encoded and parsed as a URL. The schemes
// "rtmp" and "rtsp" (exactly so written) are live streams. Request headers whose name or value
// holds CR or LF are refused (they would end the header block early and smuggle lines of
// their own), and so is such a user agent.
//
// Timing: the bars hide 8 s after they show; the tick runs 4 times a second while the player
// plays; full screen's first report comes 0.3 s after the request when no turn is needed;
// a looping video replays 1 s after its end; a seek asked for before playback is deferred.
// Work queued for later (those, the orientation fix, the comment flush, the end of a turn)
// runs only while the view lives and is not destroyed, and only for the player it was queued
// for; what the view posts itself goes through the kit's door (runtime/plugin/
// main_thread_work.h, background_work.h), holding the view weakly.
//
// Threading: main thread only. Lifetime: its front end owns it (or is it), and the front end's
// context owns the front end; destroy ends the player, the observations it made (and only those), the recognizers
// and the comment manager; a view in full screen puts the engine's orientation, lock and home
// indicator back first.

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "media/playback/video/player_variant.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/dispatch/display_link.h"
#include "platform/dispatch/task.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/movieplayer/movie_player_controller.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_slider.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_touch.h"
#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class VideoPlayView : public uikit::UIView {
    OBJC_CLASS(VideoPlayView, uikit::UIView)
public:
    static constexpr double kBarHideDelay = 8;
    static constexpr double kBarAnimation = 0.3;
    static constexpr double kFullScreenDelay = 0.3;
    static constexpr double kReplayDelay = 1.0;
    static constexpr int kTicksPerSecond = 4;
    static constexpr CGFloat kBarHeight = 44;
    static constexpr CGFloat kTopBarHeight = 50;
    static constexpr CGFloat kCenterButtonSide = 64;
    static constexpr CGFloat kPanelSide = 155;
    static constexpr char kInitialTimeText[] = "0:00:00";

    static void defineMethods(objc::ClassBuilder<VideoPlayView>&);
    // The player's requests by selector ("delegate", "play", ..., "exitFullScreenForjs"), for
    // the class of this view and of a front end that carries one and answers them as it does.
    template<class T>
    static void defineRequests(objc::ClassBuilder<T>&);

    VideoPlayView();
    ~VideoPlayView() override;

    // What a front end does once the frame is set: the variant kept, the bars, the player, the
    // poster and centre button, the recognizers and the observations. `placed` is this view or
    // the front end carrying it.
    void build(std::unique_ptr<PlayerVariant> variant, uikit::UIView& placed);
    VideoPlayOptions& options() const;
    Ref<uikit::UIView> placedView() const;

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // Playback requests.
    void play();
    void pause();
    void stop();
    void seek(float seconds);
    void playbackReate(float rate);
    bool __play();
    void __pause();
    void destroy();
    void createPlayView();
    void destroyPlayView();
    // Plays when nothing has played since the last reset and the record says autoplay.
    void prepareAutoPlay();
    // The placed view was hidden or shown: playing, it pauses, and plays again when shown unless
    // a request came in between.
    void placedViewHiddenChanged(bool hidden);

    // Layout.
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;
    // The placed view has a new frame: the loading indicator and the picture follow, and a
    // layout pass comes.
    void placedFrameDidChange();
    void layoutPlayerView();

    // Comments.
    void sendDanmaku(foundation::Value const& comment);
    void appendDuma(foundation::Value const& comments);
    void clearDanmaku();
    void __sendDanmaku(foundation::Value const& comment);

    // Controls.
    void showBar();
    void hideBar();
    void hideBarDelay();
    void cancelHideBar();
    void setUpBottomBar();
    void doBottomBarConstraint();
    void doBottomBarBackViewConstraint(bool shown);
    void doTopBarBackViewConstraint(bool shown);
    void resetUI();
    void activeUI();
    void turnOnPlayPauseButton(bool on);
    void turnOnFullScreenSwitchButton(bool on);
    void onClickPlayPauseSwitchButton();
    void onClickCenterPlayPauseSwitchButton();
    void onClickisMuteSwitchButton();
    void onClickEnterFullScreenButton();
    void onBackFullButtonClick();
    void onDanmuSwitchViewValueChanged();
    void onSliderTouchDown();
    void onSliderValueChange();
    void onSliderTouchUp();
    void manualSliderValueStart();
    void manualSliderValueEnd();
    void onClickRepeatPlay();
    void setControlValue(foundation::Value const& value, std::string const& key);

    // Gestures.
    void singleTap(Ref<uikit::UITapGestureRecognizer> recognizer);
    void doubleTap(Ref<uikit::UITapGestureRecognizer> recognizer);
    void directionGesture(Ref<H5UIDirectionGestureRecognizer> recognizer);
    bool gestureRecognizerShouldReceiveTouch(Ref<uikit::UIGestureRecognizer> recognizer, Ref<uikit::UITouch> touch);
    bool gestureRecognizerShouldRecognizeSimultaneously(Ref<uikit::UIGestureRecognizer> recognizer,
        Ref<uikit::UIGestureRecognizer> other);
    // old + 1.5 x (delta / reference x max), clamped to min and max; a zero or non-finite
    // reference, or any value that is no number, leaves old (clamped).
    static float newValue(float oldValue, float deltaValue, float deltaReferenceValue, float minValue, float maxValue);

    // Full screen.
    void requestFullScreen(long direction);
    void exitFullScreenForjs();
    void exitFullScreen();
    void setFullScreenLayout(long orientation);
    void setExitFullScreenLayout();
    void transformWithOrientation(long orientation);
    // Leaving: the turn taken back when the interface was in another orientation.
    void transformWithOrientationWithExitFullScreen(long orientation);
    // The same, then the container (the placed view's superview) back into its own superview
    // at `index`, once the turn is undone.
    void transformWithOrientationWithExitFullScreenIndex(long orientation, long index);

    // The 4-per-second tick: position text, slider and the time update.
    void videoPlayerisPlaying();

    // "foramtStringByPosition:": "05:07", "1:02:03".
    static std::string foramtStringByPosition(long seconds);

    // Read back (tests, the contexts).
    Ref<movieplayer::MoviePlayerController> videoPlayer() const { return m_videoPlayer; }
    bool isFullScreen() const { return m_isFullScreen; }
    bool isStreamVideo() const { return m_isStreamVideo; }
    bool isPlayError() const { return m_isPlayError; }
    bool isFirst() const { return m_isFirst; }
    bool isPlaying() const { return m_isPlaying; }
    bool isShowBuffingView() const { return m_isShowBuffingView; }
    bool isBarShown() const { return m_barShown; }
    bool isDestroyed() const { return m_destroyed; }
    bool lockAutoUpdateSlider() const { return m_lockAutoUpdateSlider; }
    float lastSlideProgress() const { return m_lastSlideProgress; }
    long afterInterfaceOrientation() const { return m_afterInterfaceOrientation; }
    long oldinterfaceOrientation() const { return m_oldinterfaceOrientation; }
    long timerCount() const { return m_timerCount; }
    bool isTickRunning() const { return m_displayLink && !m_displayLink->isPaused(); }
    bool hasDeferredSeek() const { return bool(m_seekPostionBlock); }
    std::vector<foundation::Value> const& dumaLists() const { return m_dumaLists; }
    Ref<H5DanmakuManager> danmakuManager() const { return m_danmakuManager; }
    Ref<uikit::UIImageView> thumbImageView() const { return m_thumbImageView; }
    Ref<uikit::UIButton> centerPlayButton() const { return m_centerPlayButton; }
    Ref<H5VideoPlayOverlayView> videoPlayOverlayView() const { return m_videoPlayOverlayView; }
    Ref<H5SwitchButton> playAndPauseButton() const { return m_playAndPauseButton; }
    Ref<H5SwitchButton> showMuteButton() const { return m_showMuteButton; }
    Ref<H5SwitchButton> fullScreenSwitchButton() const { return m_fullScreenSwitchButton; }
    Ref<uikit::UISlider> slider() const { return m_slider; }
    Ref<uikit::UILabel> playTimeLabel() const { return m_playTimeLabel; }
    Ref<uikit::UILabel> durationLabel() const { return m_durationLabel; }
    Ref<H5DanmuSwitchView> danmuSwitchView() const { return m_danmuSwitchView; }
    Ref<uikit::UIView> bottomBarView() const { return m_bottomBarView; }
    Ref<uikit::UIView> bottomBarBackView() const { return m_bottomBarBackView; }
    Ref<uikit::UIView> topView() const { return m_topView; }
    Ref<uikit::UILabel> titleLabel() const { return m_titleLabel; }
    Ref<uikit::UIButton> backFullButton() const { return m_backFullButton; }
    Ref<uikit::UITapGestureRecognizer> tapGesture() const { return m_tapGesture; }
    Ref<uikit::UITapGestureRecognizer> doubleGesture() const { return m_doubleGesture; }
    Ref<H5UIDirectionGestureRecognizer> directionGestureRecognizer() const { return m_directionGesture; }
    // The player options the last createPlayView made.
    Ref<movieplayer::MoviePlayerOptions> playerOptions() const { return m_playerOptions; }

private:
    PlayerVariant::Choices const& choices() const { return m_variant->choices(); }

    // Queued work that runs only while this view lives, is not destroyed, and still has the
    // player it was queued for: on the next turn at 0 s, else after the delay.
    void later(double seconds, std::function<void(VideoPlayView&)> work);

    void buildBottomBar();
    void buildTopBar();
    void buildRecognizers();
    void observeApplication();
    void buildPosterAndCenterButton();
    void makePosterView();
    void loadPoster();
    void applyObjectFit();
    void buildPlayerOptions(movieplayer::MoviePlayerOptions& options);
    void setAdvancedOptions(movieplayer::MoviePlayerOptions& options);
    Ref<foundation::NSURL> sourceURL() const;
    void fixOrientation();
    void applyOrientationType(long type);
    void observePlayer();
    void unobservePlayer();

    void loadStateDidChange();
    void preparedToPlayDidChange();
    void playbackStateDidChange();
    void runDeferredSeek();
    void playbackDidFinish(foundation::NSNotification const& notification);
    void outputVolumeChanged();
    void doVideoPlayStop();
    void pauseTick();
    void runTick();
    long durationSeconds() const;
    void showBuffuingView();
    void dismissBuffuingView();
    Ref<H5VideoPlayOverlayView> overlay();
    void layoutBottomRow();
    bool barIsHidden() const;
    void setBrightness(float value);
    void setVolumeFromGesture(float value);
    void setBarElementShown(bool& field, bool shown, std::initializer_list<Ref<uikit::UIView>> views);
    void reinsertContainer(long index);

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void statusBarWillChangeOrientation();

    void tellDelegate(char const* selector);
    void tellDelegateDictionary(char const* selector, foundation::Value detail);

    std::unique_ptr<PlayerVariant> m_variant;
    // This view itself, or the front end carrying it; unset (this view) until it is built.
    Weak<uikit::UIView> m_placedView;
    Weak<NSObject> m_delegate;
    Ref<movieplayer::MoviePlayerController> m_videoPlayer;
    Ref<movieplayer::MoviePlayerOptions> m_playerOptions;
    std::uint64_t m_playerGeneration { 0 };
    bool m_isStreamVideo { false };
    bool m_isPlayError { false };
    bool m_isFirst { true };
    bool m_isPlaying { false };
    bool m_restorePlay { false };
    bool m_isPlayLoopRun { false };
    bool m_isPlayAfterShow { false };
    bool m_isShowBuffingView { false };
    bool m_isShowBuffingView2 { false };
    bool m_destroyed { false };
    std::function<void()> m_seekPostionBlock;
    std::unique_ptr<dispatch::DisplayLink> m_displayLink;
    long m_timerCount { 0 };
    std::vector<foundation::Value> m_dumaLists;
    Ref<H5DanmakuManager> m_danmakuManager;
    Ref<uikit::UIImageView> m_thumbImageView;
    Ref<uikit::UIButton> m_centerPlayButton;
    Ref<H5VideoPlayOverlayView> m_videoPlayOverlayView;
    long m_orientationType { 0 };

    Ref<H5SwitchButton> m_playAndPauseButton;
    Ref<H5SwitchButton> m_showMuteButton;
    Ref<H5SwitchButton> m_fullScreenSwitchButton;
    Ref<uikit::UISlider> m_slider;
    Ref<uikit::UILabel> m_playTimeLabel;
    Ref<uikit::UILabel> m_durationLabel;
    Ref<H5DanmuSwitchView> m_danmuSwitchView;
    Ref<uikit::UIView> m_bottomBarView;
    Ref<uikit::UIView> m_bottomBarBackView;
    Ref<uikit::UIView> m_topView;
    Ref<uikit::UILabel> m_titleLabel;
    Ref<uikit::UIButton> m_backFullButton;
    Ref<uikit::UITapGestureRecognizer> m_tapGesture;
    Ref<uikit::UITapGestureRecognizer> m_doubleGesture;
    Ref<H5UIDirectionGestureRecognizer> m_directionGesture;
    bool m_lockAutoUpdateSlider { false };
    float m_lastSlideProgress { 0 };
    bool m_isFullScreen { false };
    bool m_barShown { false };
    bool m_topBarShown { false };
    dispatch::TaskHandle m_hideBarTask;

    long m_afterInterfaceOrientation { 0 };
    long m_oldinterfaceOrientation { 3 };
    bool m_turned { false };

    std::vector<foundation::NSNotificationCenter::ObserverID> m_appObservers;
    std::vector<foundation::NSNotificationCenter::ObserverID> m_playerObservers;
    // The session whose "outputVolume" this view observes, if any: the observation is removed
    // only where it was made.
    Weak<avfoundation::AVAudioSession> m_observedSession;
};

template<class T>
void VideoPlayView::defineRequests(objc::ClassBuilder<T>& b)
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
}
