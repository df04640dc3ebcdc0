#pragma once

// The video player view both front ends share: the script front end's H5VideoPlayView (over
// the runtime's native page view) and the page component's WXH5VideoPlayView (over a plain
// view). ViewBase is the view class it is built on; Variant (native_player_variant.h,
// page_player_variant.h) names its record and satellite classes and says, at each point where
// the two differ, what this one does.
//
// It owns one movie player (platform/movieplayer) for the current source, made from its option
// record with the source's format, codec, scaler and player options; it drives playback, shows
// the controls (a bottom bar with play/pause, position, slider, duration, comment switch, mute
// and full-screen buttons; a top bar in full screen), answers taps and pans (seek, brightness,
// volume), goes full screen in the key window, and reports playback to its delegate by the
// selectors of its front end's protocol.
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
// for.
//
// Threading: main thread only. Lifetime: its context owns it; destroy ends the player, the
// observations it made (and only those), the recognizers and the comment manager; a view in
// full screen puts the engine's orientation, lock and home indicator back first.

#include "media/playback/danmaku/h5_danmaku_manager.h"
#include "media/playback/player_views/h5_danmu_switch_view.h"
#include "media/playback/player_views/h5_switch_button.h"
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "media/playback/player_views/h5_video_play_overlay_view.h"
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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template<class ViewBase, class Variant>
class VideoPlayViewCore : public ViewBase {
public:
    using Setting = typename Variant::Setting;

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

    ~VideoPlayViewCore() override;

    // The base view's members the shared code uses, named here because the base is a parameter.
    using ViewBase::addGestureRecognizer;
    using ViewBase::addSubview;
    using ViewBase::bounds;
    using ViewBase::bringSubviewToFront;
    using ViewBase::frame;
    using ViewBase::insertSubviewAboveSubview;
    using ViewBase::insertSubviewAtIndex;
    using ViewBase::insertSubviewBelowSubview;
    using ViewBase::layoutIfNeeded;
    using ViewBase::removeFromSuperview;
    using ViewBase::removeGestureRecognizer;
    using ViewBase::safeAreaInsets;
    using ViewBase::setBackgroundColor;
    using ViewBase::setBounds;
    using ViewBase::setCenter;
    using ViewBase::setClipsToBounds;
    using ViewBase::setNeedsLayout;
    using ViewBase::setTransform;
    using ViewBase::superview;

    Ref<Setting> setting() const { return m_setting; }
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

    // Layout.
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;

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
    // The same, then the container (this view's superview) back into its own superview at
    // `index`, once the turn is undone.
    void transformWithOrientationWithExitFullScreenIndex(long orientation, long index);

    // The 4-per-second tick: position text, slider and the time update.
    void videoPlayerisPlaying();

    // "foramtStringByPosition:": "05:07", "1:02:03".
    static std::string foramtStringByPosition(long seconds);

    // Read back (tests, the context).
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

protected:
    VideoPlayViewCore() = default;

    // The selectors both front ends answer alike.
    template<class T>
    static void defineSharedMethods(objc::ClassBuilder<T>&);

    // What construction does once the base view is set up: the record kept (a new one when
    // none is given), the bars, the player, the poster and centre button, the recognizers and
    // the observations.
    void build(Ref<Setting> setting);
    // Plays when nothing has played since the last reset and the record says autoplay.
    void prepareAutoPlay();
    void layoutPlayerView();
    void showBuffuingView();
    void dismissBuffuingView();
    // The hosting window's layout held while full screen changes (the run-mode step); only a
    // view over the runtime's native page view has a hosting window.
    virtual void preventHostLayout(bool) { }

    bool m_isPlayAfterShow { false };
    bool m_isShowBuffingView2 { false };

private:
    // Queued work that runs only while this view lives, is not destroyed, and still has the
    // player it was queued for.
    void later(double seconds, std::function<void(VideoPlayViewCore&)> work, dispatch::TaskHandle* handle = nullptr);

    void buildBottomBar();
    void buildTopBar();
    void buildRecognizers();
    void observeApplication();
    void buildPosterAndCenterButton();
    void makePosterView();
    void loadPoster();
    void applyObjectFit();
    void buildPlayerOptions(movieplayer::MoviePlayerOptions& options, foundation::NSURL const& url);
    void setAdvancedOptions(movieplayer::MoviePlayerOptions& options);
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

    Ref<Setting> m_setting;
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
    bool m_isShowBuffingView { false };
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
