/*
 * Measures how long a music source plays, in milliseconds, by opening it with FFmpeg under an
 * interrupt callback. The callback checks a cancel flag and a deadline that is fixed when the
 * probe starts.
 */
#include "platform/roomsdk/room_music_probe.h"

#include "platform/ffmpeg/ffmpeg_handles.h"

#include <chrono>
#include <cmath>

namespace roomsdk {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> g_timeoutSeconds { kMusicProbeTimeoutSeconds };

struct Waiting {
    std::atomic<bool> const& cancelled;
    Clock::time_point deadline;
};

// FFmpeg polls this while it blocks; a non-zero answer makes it abandon the open, so the probe
// ends on a cancel or once the deadline has passed.
int interrupted(void* opaque)
{
    auto const& waiting = *static_cast<Waiting const*>(opaque);
    return waiting.cancelled.load() || Clock::now() >= waiting.deadline ? 1 : 0;
}

}

std::optional<std::int64_t> probeMusicMs(std::string const& path, std::atomic<bool> const& cancelled)
{
    // A path containing "://" is opened with the network protocol list; anything else is opened
    // with the file list.
    bool const address = path.find("://") != std::string::npos;
    auto const timeout = std::chrono::duration<double>(g_timeoutSeconds.load());
    Waiting const waiting { cancelled, Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout) };
    // The C struct takes a plain void*; interrupted only reads through it.
    AVIOInterruptCB const interrupt { &interrupted, const_cast<Waiting*>(&waiting) };
    auto const input = ffmpeg::openInput(path, address ? ffmpeg::kNetworkProtocols : ffmpeg::kFileProtocols, &interrupt);
    // FFmpeg gives no length as AV_NOPTS_VALUE, below zero.
    if (!input.file || input.file->duration <= 0)
        return std::nullopt;
    // The duration is in AV_TIME_BASE units, which are microseconds: 2,500,000 becomes 2500 ms,
    // rounded to the nearest millisecond.
    return std::llround(static_cast<double>(input.file->duration) * 1000 / AV_TIME_BASE);
}

void setMusicProbeTimeout(double seconds) { g_timeoutSeconds = seconds; }
void resetMusicProbeTimeout() { g_timeoutSeconds = kMusicProbeTimeoutSeconds; }

}
