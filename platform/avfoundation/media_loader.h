#pragma once

// Reads and decodes one media source for a player item, on a thread of its own: opens it with
// FFmpeg (a local file through the file protocol only, a web address through the network
// protocols only), picks its tracks and decodes them. The audio track is resampled to the
// output device's format; a video track would be one more TrackDecoder beside it.
//
// What it finds reaches the events, called on the loader thread in this order: opened (once the
// first sound decoded, with the duration the source declares, or a negative one when it
// declares none), audio chunks, then finished; or failed at any point (then nothing more).
// When a network source stops delivering for kStarvedAfter, what is decoded so far goes out at
// once (starved follows it), rather than waiting for a whole chunk. Failures are in
// NSURLErrorDomain (the network), AVFoundationErrorDomain (data or format) or
// NSOSStatusErrorDomain (anything else).
//
// It streams: once kReadAhead seconds more than the player has played (playedUpTo) went out, it
// sleeps until the player plays on, so a long source is never held whole.
//
// Lifetime: destruction interrupts a blocking read and joins the thread; no event is called
// after it. The loader counts as background work while it reads (dispatch/background_work.h),
// not while it sleeps ahead of the player or after the end.

#include "platform/avfoundation/sound_frames.h"
#include "platform/dispatch/background_work.h"
#include "platform/foundation/error.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace avfoundation {

struct MediaLoaderEvents {
    std::function<void(double declaredDuration)> opened;
    // Interleaved frames in the output device's format.
    std::function<void(SoundFrames frames)> audio;
    std::function<void()> finished;
    std::function<void(foundation::Error)> failed;
    // The source stopped delivering for a while; what was decoded before reached audio first.
    std::function<void()> starved;
    // It went to sleep, kReadAhead ahead of the player.
    std::function<void()> asleep;
};

enum class MediaSourceKind { File, Network };

class MediaLoader {
public:
    // A second of sound per audio event: each is a hand-over to the main thread, and the wakes
    // cost more than the decoding of a chunk.
    static constexpr std::size_t kChunkFrames = 44100;
    static constexpr double kStarvedAfter = 0.05;
    // Enough for the item's buffer to count as full, with a chunk to spare.
    static constexpr double kReadAhead = 6;

    // `source`: a file-system path or a web address, as `kind` says.
    MediaLoader(std::string source, MediaSourceKind kind, MediaLoaderEvents events);
    ~MediaLoader();
    MediaLoader(MediaLoader const&) = delete;
    MediaLoader& operator=(MediaLoader const&) = delete;

    bool isRunning() const { return m_running.load(); }
    // Frames from the source's start that the player has played (or skipped); thread-safe.
    void playedUpTo(std::size_t frame);
    // Test face: asleep, kReadAhead ahead of the player.
    bool isWaitingForPlayer() const;

private:
    struct Reading;
    void run(std::optional<dispatch::BackgroundWork>& working);
    static int interrupted(void* reading);
    void deliver(SoundFrames frames);
    void deliverSilence(double seconds, std::optional<dispatch::BackgroundWork>& working);
    // Needs m_mutex held.
    bool hasRoom() const;
    // Sleeps while far enough ahead of the player; false once cancelled.
    bool waitForRoom(std::optional<dispatch::BackgroundWork>& working);

    std::string m_source;
    MediaSourceKind m_kind;
    MediaLoaderEvents m_events;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_running { true };
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::size_t m_delivered { 0 };
    std::size_t m_played { 0 };
    bool m_sleeping { false };
    std::thread m_thread;
};

}
