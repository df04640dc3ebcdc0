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
// once (starved follows it), rather than waiting for a whole chunk. Failures are in NSURLErrorDomain (the network), AVFoundationErrorDomain (data or format) or
// NSOSStatusErrorDomain (anything else).
//
// Lifetime: destruction interrupts a blocking read and joins the thread; no event is called
// after it. The loader counts as background work while it runs (dispatch/background_work.h).

#include "platform/foundation/error.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace avfoundation {

struct MediaLoaderEvents {
    std::function<void(double declaredDuration)> opened;
    // Interleaved frames in the output device's format.
    std::function<void(std::vector<std::int16_t> frames)> audio;
    std::function<void()> finished;
    std::function<void(foundation::Error)> failed;
    // The source stopped delivering for a while; what was decoded before reached audio first.
    std::function<void()> starved;
};

enum class MediaSourceKind { File, Network };

class MediaLoader {
public:
    // About a quarter of a second of sound per audio event.
    static constexpr std::size_t kChunkFrames = 11025;
    static constexpr double kStarvedAfter = 0.05;

    // `source`: a file-system path or a web address, as `kind` says.
    MediaLoader(std::string source, MediaSourceKind kind, MediaLoaderEvents events);
    ~MediaLoader();
    MediaLoader(MediaLoader const&) = delete;
    MediaLoader& operator=(MediaLoader const&) = delete;

    bool isRunning() const { return m_running.load(); }

private:
    struct Reading;
    void run();
    static int interrupted(void* reading);

    std::string m_source;
    MediaSourceKind m_kind;
    MediaLoaderEvents m_events;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_running { true };
    std::thread m_thread;
};

}
