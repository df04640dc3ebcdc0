#pragma once

// One media source of a player: a local file or a web address, loaded and decoded by a
// MediaLoader from the moment a player first takes it. Its play position follows the main
// loop's clock at its player's rate, within what is loaded; what it plays is mixed into the
// AudioOutputDevice.
//
// The item streams: it holds what is decoded from kKeptBehind seconds before the position (up to
// twice that, dropped in batches) to at most MediaLoader::kReadAhead seconds after it, and a copy
// of the source's first kKeptBehind seconds. A seek before what it holds starts the loader again
// from the source's start (playing from the copy meanwhile, when the target lies in it); one
// ahead of it waits for the loader to decode its way there.
//
// Observable keys (KeyValueObservable; handlers run on the main thread): "status" (unknown,
// then ready to play once the first sound decoded, or failed, with error()), which comes
// before any loaded range; "loadedTimeRanges" (one range over what is held);
// "playbackBufferEmpty" (YES at first and whenever the position reaches the loaded end before
// the source's end); "playbackLikelyToKeepUp" (YES once kLikelyToKeepUpAhead seconds are
// loaded ahead of the position, or everything is). isPlaybackBufferFull holds with
// kBufferCapacity seconds ahead, or everything loaded. Flags are judged when something
// changes: data arrives, the position reaches the loaded end, a seek.
//
// At the end of the source the player pauses and AVPlayerItemDidPlayToEndTimeNotification is
// posted (object: the item). Seeks complete on a later turn once the target is loaded; a newer
// seek ends the older with NO, as does a failure.
//
// A layer that shows the item starts its video pictures (video_pictures.h) at the layer's size in
// pixels; currentVideoPicture() is then the picture due at the position. Only files have pictures.
// A video without sound plays its pictures over silence of its length.
//
// Test face: how far it loaded, whether its loader runs, and simulateFailure.
// Threading: main thread only. Lifetime: the player holds its item; the item holds its player
// weakly; an item that goes stops its loader first.

#include "platform/avfoundation/av_asset.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/avfoundation/held_sound.h"
#include "platform/dispatch/task.h"
#include "platform/foundation/error.h"
#include "platform/foundation/key_value_observing.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace avfoundation {

class AVPlayer;
class MediaLoader;
class VideoPictures;

enum AVPlayerItemStatus : long {
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

inline constexpr char AVPlayerItemDidPlayToEndTimeNotification[] = "AVPlayerItemDidPlayToEndTimeNotification";

class AVPlayerItem : public NSObject, public foundation::KeyValueObservable {
    OBJC_CLASS(AVPlayerItem, NSObject)
public:
    static constexpr double kLikelyToKeepUpAhead = 2;
    static constexpr double kBufferCapacity = 5;
    static constexpr double kKeptBehind = 10;
    using SeekCompletion = std::function<void(bool finished)>;

    static void defineMethods(objc::ClassBuilder<AVPlayerItem>&);
    // For a file URL or an http or https address; null for anything else.
    static Ref<AVPlayerItem> playerItemWithURL(Ref<foundation::NSURL> url);
    // "playerItemWithAsset:": the item of a URL asset's URL, keeping the asset; a composition
    // plays its file's sound as it is (its slowing is rendered by export only).
    static Ref<AVPlayerItem> playerItemWithAsset(Ref<AVAsset> asset);
    Ref<AVAsset> asset() const { return m_asset; }

    AVPlayerItem() = default;
    ~AVPlayerItem() override;

    Ref<foundation::NSURL> URL() const { return m_url; }
    AVPlayerItemStatus status() const { return m_status; }
    Ref<foundation::NSError> error() const { return m_error; }
    std::vector<CMTimeRange> loadedTimeRanges() const;
    bool isPlaybackBufferEmpty() const { return m_bufferEmpty; }
    bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp; }
    bool isPlaybackBufferFull() const { return m_bufferFull; }
    // Indefinite until the source declares it or was loaded to its end once.
    CMTime duration() const;
    CMTime currentTime() const;
    void seekToTime(CMTime time, SeekCompletion completion);

    // For AVPlayerLayer: starts the pictures at the first call (later calls only replace
    // `arrived`); nothing for a source that is no file.
    void startVideoPictures(CGSize maxPixels, std::function<void()> arrived);
    bool hasVideoPictures() const { return m_pictures != nullptr; }
    Ref<uikit::UIImage> currentVideoPicture();

    // Test face.
    bool isLoading() const;
    // What it holds reaches the source's end.
    bool isFullyLoaded() const { return m_finished; }
    // The source stopped delivering, and everything decoded so far is loaded.
    bool isWaitingForSource() const { return m_sourceStarved; }
    // The loader sleeps, as far ahead of the position as it goes.
    bool isWaitingForPlayer() const;
    // The end of what it holds, and its start.
    double loadedSeconds() const;
    double heldFromSeconds() const;
    // As if loading had failed with the error.
    void simulateFailure(foundation::Error error);

    // For AVPlayer.
    void attachToPlayer(AVPlayer* player);
    void detachFromPlayer();
    // Call before the player's rate or volume changes, then playerDidChange() after.
    void playerWillChange();
    void playerDidChange();

private:
    struct PendingSeek {
        std::uint64_t id;
        SeekCompletion completion;
    };

    void startLoading();
    // Drops what it holds and decodes again from the source's start, keeping nothing before `frame`.
    void restartLoading(std::size_t frame);
    void launchLoader();
    // Lets the loader read on to MediaLoader::kReadAhead past the position.
    void tellLoader() const;
    void loaderOpened(double declaredDuration);
    void loaderLoaded(SoundFrames frames);
    void loaderFinished();
    void loaderFailed(foundation::Error error);

    float playerRate() const;
    bool running() const;
    double position() const;
    double durationSeconds() const;
    // Drops what lies more than twice kKeptBehind before the position, down to kKeptBehind.
    void dropPlayed();
    // Renders what played since the anchor and moves the anchor to now.
    void reanchor();
    void render(double from, double to, double clockStart) const;
    // Judges waiting and the buffer flags at the anchor; answers the keys whose value changed.
    std::vector<char const*> judgeBuffer();
    void notify(std::vector<char const*> const& keys);
    void schedule();
    void reachBoundary();
    void settleSeek();
    static void finishSeek(PendingSeek seek, bool finished);

    Ref<foundation::NSURL> m_url;
    Ref<AVAsset> m_asset;
    Weak<AVPlayer> m_player;
    std::unique_ptr<MediaLoader> m_loader;
    std::unique_ptr<VideoPictures> m_pictures;
    std::function<void()> m_picturesArrived;
    // Events of an earlier loader that are still queued do nothing.
    std::uint64_t m_loaderGeneration { 0 };
    // Frames the current loader sent, counted from the source's start.
    std::size_t m_received { 0 };
    AVPlayerItemStatus m_status { AVPlayerItemStatusUnknown };
    Ref<foundation::NSError> m_error;
    HeldSound m_held;
    // The source's first kKeptBehind seconds, where players go back to at the end, on a loop
    // and on a stop; it shares its chunks with m_held.
    HeldSound m_head;
    double m_declaredDuration { -1 };
    // The source's length in frames, once loaded to its end.
    std::optional<std::size_t> m_length;
    bool m_finished { false };
    bool m_bufferEmpty { true };
    bool m_likelyToKeepUp { false };
    bool m_bufferFull { false };
    bool m_waiting { true };
    bool m_sourceStarved { false };
    double m_anchorPosition { 0 };
    double m_anchorClock { 0 };
    float m_rate { 0 };
    dispatch::TaskHandle m_boundary;
    std::optional<PendingSeek> m_pendingSeek;
    std::uint64_t m_seeks { 0 };
};

}
