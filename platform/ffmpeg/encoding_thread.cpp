/*
 * Hands frames from the owner's thread to one worker that calls m_encode, through a deque bounded
 * by m_depth. push clones the frame and blocks on m_changed while the deque is full. work pops
 * frames and encodes them outside the lock. Once m_ending is set and the deque is empty, it sends
 * a null frame to drain, unless a failure was recorded. finish sets m_ending, joins, and answers
 * m_failure.
 */
#include "platform/ffmpeg/encoding_thread.h"

#include <algorithm>

namespace ffmpeg {

// A depth of 0 becomes 1. m_worker is declared last, so every other member exists before work()
// runs.
EncodingThread::EncodingThread(Encode encode, std::size_t depth)
    : m_encode(std::move(encode))
    , m_depth(std::max<std::size_t>(1, depth))
    , m_worker([this] { work(); })
{
}

EncodingThread::~EncodingThread()
{
    if (m_worker.joinable())
        (void)finish();
}

foundation::ErrorOr<void> EncodingThread::failure() const
{
    if (m_failure)
        return *m_failure;
    return {};
}

foundation::ErrorOr<void> EncodingThread::push(AVFrame const* frame)
{
    // A new reference, so the caller may reuse its frame once push returns.
    Frame reference(ffmpeg::av_frame_clone(frame));
    if (!reference)
        return ffmpegError("no memory for a frame");
    std::unique_lock lock(m_mutex);
    // A failure also wakes the sender, so push never waits on a worker that stopped encoding.
    m_changed.wait(lock, [&] { return m_frames.size() < m_depth || m_failure; });
    if (m_failure)
        return *m_failure;
    m_frames.push_back(std::move(reference));
    m_changed.notify_all();
    return {};
}

foundation::ErrorOr<void> EncodingThread::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_changed.notify_all();
    }
    m_worker.join();
    std::lock_guard lock(m_mutex);
    return failure();
}

void EncodingThread::work()
{
    while (true) {
        Frame frame;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_frames.empty() || m_ending; });
            // Frames queued before finish are still taken; the loop ends only when ending with
            // none left.
            if (m_frames.empty())
                break;
            frame = std::move(m_frames.front());
            m_frames.pop_front();
            m_changed.notify_all();
            // After a failure, frames are still popped to make room for push, but they are
            // dropped.
            if (m_failure)
                continue;
        }
        if (auto encoded = m_encode(frame.get()); !encoded) {
            std::lock_guard lock(m_mutex);
            m_failure = std::move(encoded).error();
            m_changed.notify_all();
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // After a failure the encoder is not drained.
        if (m_failure)
            return;
    }
    if (auto drained = m_encode(nullptr); !drained) {
        std::lock_guard lock(m_mutex);
        m_failure = std::move(drained).error();
    }
}

}
