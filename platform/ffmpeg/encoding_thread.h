#pragma once

// Runs one encoder on a thread of its own, so that decoding and scaling the next pictures
// overlaps with encoding the last ones (the encoder's own threads wait on its input otherwise).
// Frames are handed over as new references, at most `depth` waiting; a full queue makes the
// sender wait. The first failure of the encoding is kept and answered to the next push and to
// finish; later frames are dropped.
//
// Threading: push and finish from one thread, the owner's; `encode` runs on the worker.
// Lifetime: the destructor finishes (and drops the failure) if finish was not called.

#include "platform/ffmpeg/ffmpeg_error.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace ffmpeg {

class EncodingThread {
public:
    // Encodes one frame; a null frame drains the encoder.
    using Encode = std::function<foundation::ErrorOr<void>(AVFrame const*)>;

    EncodingThread(Encode encode, std::size_t depth);
    ~EncodingThread();
    EncodingThread(EncodingThread const&) = delete;
    EncodingThread& operator=(EncodingThread const&) = delete;

    // Queues a reference to the frame (its data are shared, not copied).
    foundation::ErrorOr<void> push(AVFrame const* frame);
    // Drains the encoder and waits for the worker.
    foundation::ErrorOr<void> finish();

private:
    void work();
    foundation::ErrorOr<void> failure() const;

    Encode m_encode;
    std::size_t m_depth;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Frame> m_frames;
    bool m_ending { false };
    std::optional<foundation::Error> m_failure;
    std::thread m_worker;
};

}
