#pragma once

// Reads and decodes the video of one source on a thread of its own: opens it with FFmpeg
// through the given protocols and format options, decodes its best video stream with the codec
// options, and scales each picture into straight RGBA on a few scaler threads beside it, a
// picture each (PictureScalers, with the scaler options), at most maxPixels in size, keeping the
// ratio. Decoded frames wait in a queue of at most bufferBytes (always one frame at least; frames
// being scaled count) until the player takes them; the reader sleeps while the queue is full. A seek empties the queue and reads on from the target, dropping frames
// before it.
//
// Events, on the loader thread: opened (once, with the facts, after the first picture was
// decoded), framesArrived (whenever frames were queued), finished (the end of the source was
// reached and every frame queued), failed (then nothing more until a seek).
//
// Lifetime: destruction interrupts a blocking read and joins the thread; no event comes after
// it. The loader counts as background work while it reads or scales (dispatch/background_work.h),
// not while it sleeps on a full queue or after the end: it queues what is being scaled first.

#include "platform/dispatch/background_work.h"
#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/geometry.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace movieplayer {

struct MovieFrame {
    // Seconds from the source's start.
    double time { 0 };
    double duration { 0 };
    int width { 0 };
    int height { 0 };
    TGZPixels rgba;
};

struct MovieFacts {
    // Seconds; 0 when the source declares none.
    double duration { 0 };
    CGSize naturalSize {};
};

struct MovieLoaderEvents {
    std::function<void(MovieFacts)> opened;
    std::function<void()> framesArrived;
    std::function<void(double duration)> finished;
    std::function<void(foundation::Error)> failed;
};

struct MovieLoaderSettings {
    using Options = std::map<std::string, std::variant<std::string, std::int64_t>>;
    std::string url;
    std::string protocols;
    Options format;
    Options codec;
    Options sws;
    // 0 for the natural size.
    CGSize maxPixels {};
    std::size_t bufferBytes { 64u << 20 };
};

class MovieLoader {
public:
    MovieLoader(MovieLoaderSettings settings, MovieLoaderEvents events);
    ~MovieLoader();
    MovieLoader(MovieLoader const&) = delete;
    MovieLoader& operator=(MovieLoader const&) = delete;

    // Removes and answers the queued frames that start at or before `time`, oldest first.
    std::vector<MovieFrame> takeFramesUpTo(double time);
    // The end of what is queued or was taken since the last seek (its target at first); the
    // source's duration once finished.
    double loadedUpTo() const;
    bool isFinished() const;
    void seek(double time);

private:
    struct Run;
    void run(std::optional<dispatch::BackgroundWork>& working);
    static int interrupted(void* loader);

    MovieLoaderSettings m_settings;
    MovieLoaderEvents m_events;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<MovieFrame> m_frames;
    std::size_t m_queuedBytes { 0 };
    double m_loadedEnd { 0 };
    bool m_finished { false };
    std::optional<double> m_seek;
    std::atomic<bool> m_cancelled { false };
    std::thread m_thread;
};

}
