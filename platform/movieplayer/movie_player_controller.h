#pragma once

// A movie player over FFmpeg: made from a URL and an options object (movie_player_options.h),
// it reads and decodes the source's pictures on a loader thread (movie_loader.h) once
// prepareToPlay is called, and shows them in its view (an image view) as its position passes
// them. The position follows the main loop's clock at the player's rate while it plays, within
// what is decoded: reaching the decoded end before the source's end stalls it until more
// arrives; reaching the source's end stops it with the finished notification.
//
// A file URL is opened through the file protocol only; anything else through network
// protocols only, so a remote playlist cannot make FFmpeg read local files.
//
// Notifications (default centre, object: the player, always posted on the main thread):
//   MoviePlayerIsPreparedToPlayDidChangeNotification  once the source opened and decoded;
//   MoviePlayerLoadStateDidChangeNotification         loadState changed;
//   MoviePlayerPlaybackStateDidChangeNotification     playbackState changed;
//   MoviePlayerPlaybackDidFinishNotification          userInfo {reason: MovieFinishReason,
//                                                     "error": a text, for failures}.
//
// Test face: isFullyLoaded, the URL and options FFmpeg was given (openedURL, openedProtocols), and
// a playback state simulated.
// Threading: main thread only. Lifetime: shutdown (or destruction) stops the loader and joins
// its thread; nothing is posted for the player afterwards.

#include "platform/dispatch/display_link.h"
#include "platform/foundation/ns_url.h"
#include "platform/movieplayer/movie_player_options.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image_view.h"

#include <memory>
#include <string>

namespace movieplayer {

class MovieLoader;
struct MovieFacts;

inline constexpr char MoviePlayerIsPreparedToPlayDidChangeNotification[] = "MoviePlayerIsPreparedToPlayDidChangeNotification";
inline constexpr char MoviePlayerLoadStateDidChangeNotification[] = "MoviePlayerLoadStateDidChangeNotification";
inline constexpr char MoviePlayerPlaybackStateDidChangeNotification[] = "MoviePlayerPlaybackStateDidChangeNotification";
inline constexpr char MoviePlayerPlaybackDidFinishNotification[] = "MoviePlayerPlaybackDidFinishNotification";
inline constexpr char MoviePlayerPlaybackDidFinishReasonUserInfoKey[] = "MoviePlayerPlaybackDidFinishReasonUserInfoKey";

enum MoviePlaybackState : long {
    MoviePlaybackStateStopped = 0,
    MoviePlaybackStatePlaying = 1,
    MoviePlaybackStatePaused = 2,
    MoviePlaybackStateInterrupted = 3,
    MoviePlaybackStateSeekingForward = 4,
    MoviePlaybackStateSeekingBackward = 5,
};

enum MovieLoadState : unsigned long {
    MovieLoadStateUnknown = 0,
    MovieLoadStatePlayable = 1 << 0,
    MovieLoadStatePlaythroughOK = 1 << 1,
    MovieLoadStateStalled = 1 << 2,
};

enum MovieFinishReason : long {
    MovieFinishReasonPlaybackEnded = 0,
    MovieFinishReasonPlaybackError = 1,
    MovieFinishReasonUserExited = 2,
};

enum MovieScalingMode : long {
    MovieScalingModeNone = 0,
    MovieScalingModeAspectFit = 1,
    MovieScalingModeAspectFill = 2,
    MovieScalingModeFill = 3,
};

class MoviePlayerController : public NSObject {
    OBJC_CLASS(MoviePlayerController, NSObject)
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr char kFileProtocols[] = "file";
    static constexpr char kNetworkProtocols[] = "http,https,tcp,tls,udp,rtp,rtsp,rtmp,rtmps,crypto";

    static void defineMethods(objc::ClassBuilder<MoviePlayerController>&);
    // "setLogReport:", "setLogLevel:": FFmpeg's own logging, process-wide (0 silent).
    static void setLogReport(bool report);
    static void setLogLevel(int level);
    static bool logReport();

    MoviePlayerController();
    ~MoviePlayerController() override;

    // "initWithContentURL:withOptions:"; the options are copied.
    Ref<MoviePlayerController> initWithContentURL(Ref<foundation::NSURL> url, Ref<MoviePlayerOptions> options);

    void prepareToPlay();
    void play();
    void pause();
    void stop();
    void shutdown();

    bool isPreparedToPlay() const { return m_prepared; }
    bool isPlaying() const { return m_playbackState == MoviePlaybackStatePlaying; }
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double time);
    // 0 until prepared (or when the source declares none before its end).
    double duration() const { return m_duration; }
    double playableDuration() const;
    long playbackState() const { return m_playbackState; }
    unsigned long loadState() const { return m_loadState; }
    float playbackVolume() const { return m_volume; }
    void setPlaybackVolume(float volume);
    float playbackRate() const { return m_rate; }
    void setPlaybackRate(float rate);
    long scalingMode() const { return m_scalingMode; }
    void setScalingMode(long mode);
    CGSize naturalSize() const { return m_naturalSize; }
    Ref<uikit::UIImageView> view() const { return m_view; }
    Ref<foundation::NSURL> contentURL() const { return m_url; }
    Ref<MoviePlayerOptions> options() const { return m_options; }

    // Test face.
    bool isFullyLoaded() const;
    bool isShutDown() const { return m_shutDown; }
    std::string const& openedURL() const { return m_openedURL; }
    std::string const& openedProtocols() const { return m_openedProtocols; }
    // Moves to a playback state as the source would, notification included (a live stream that
    // plays, which no test can serve).
    void simulatePlaybackState(long state) { setPlaybackState(state); }

private:
    void startLoader();
    void loaderOpened(MovieFacts const& facts);
    void loaderArrived();
    void loaderFinished(double duration);
    void loaderFailed(std::string const& message);

    double rawPosition() const;
    void reanchor(double position);
    void setPlaybackState(long state);
    void setLoadState(unsigned long state);
    void updateTick();
    void tick();
    void showFramesUpTo(double position);
    void finish(long reason, std::string const& error = {});

    Ref<foundation::NSURL> m_url;
    Ref<MoviePlayerOptions> m_options;
    Ref<uikit::UIImageView> m_view;
    std::unique_ptr<MovieLoader> m_loader;
    std::unique_ptr<dispatch::DisplayLink> m_tick;
    std::string m_openedURL;
    std::string m_openedProtocols;
    bool m_prepared { false };
    bool m_prepareAsked { false };
    bool m_playWhenPrepared { false };
    bool m_stalled { false };
    bool m_ended { false };
    bool m_shutDown { false };
    long m_playbackState { MoviePlaybackStateStopped };
    unsigned long m_loadState { MovieLoadStateUnknown };
    double m_duration { 0 };
    double m_anchorPosition { 0 };
    double m_anchorClock { 0 };
    float m_volume { 1 };
    float m_rate { 1 };
    long m_scalingMode { MovieScalingModeAspectFit };
    CGSize m_naturalSize {};
};

}
