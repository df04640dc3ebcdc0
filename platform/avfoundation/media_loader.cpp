/*
 * Runs the loader thread. It opens the source through FFmpeg with an interrupt callback, then
 * decodes the best audio stream in a read loop that sleeps whenever more than kReadAhead seconds
 * lie beyond what the player reported. It hands the decoded chunks to the events. m_mutex guards
 * the delivered and played counts and the sleeping flag, and m_wake rouses the thread when the
 * player moves on or the loader is destroyed. A source with video but no audio gets silence of its
 * declared length instead.
 */
#include "platform/avfoundation/media_loader.h"

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_error.h"
#include "platform/avfoundation/track_decoder.h"
#include "platform/foundation/ns_url_error.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace avfoundation {

namespace {

// Maps FFmpeg's network failures onto NSURLErrorDomain codes. It returns 0 where a code has no
// network meaning, and the caller then falls through to the other domains.
std::int64_t networkErrorCode(int code)
{
    switch (code) {
    case AVERROR(ECONNREFUSED):
    case AVERROR(ENETUNREACH):
    case AVERROR(EHOSTUNREACH):
        return NSURLErrorCannotConnectToHost;
    case AVERROR(ETIMEDOUT):
        return NSURLErrorTimedOut;
    // FFmpeg's answer when a host name does not resolve.
    case AVERROR(EIO):
        return NSURLErrorCannotFindHost;
    case AVERROR(ECONNRESET):
    case AVERROR(EPIPE):
        return NSURLErrorNetworkConnectionLost;
    case AVERROR_HTTP_NOT_FOUND:
        return NSURLErrorFileDoesNotExist;
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
        return NSURLErrorBadServerResponse;
    default:
        return 0;
    }
}

// Chooses in this order: a network code for network sources, file-not-found for a missing local
// file, out-of-memory as an OS status, and otherwise an unrecognised format. The message always
// names the step and carries FFmpeg's text.
foundation::Error sourceError(int code, MediaSourceKind kind, std::string const& what)
{
    std::string const message = what + ": " + ffmpeg::errorText(code);
    if (kind == MediaSourceKind::Network) {
        if (auto const url = networkErrorCode(code))
            return { NSURLErrorDomain, url, message };
    } else if (code == AVERROR(ENOENT)) {
        return { NSURLErrorDomain, NSURLErrorFileDoesNotExist, message };
    }
    if (code == AVERROR(ENOMEM))
        return { NSOSStatusErrorDomain, code, message };
    return { AVFoundationErrorDomain, AVErrorFileFormatNotRecognized, message };
}

}

// What the interrupt callback, which FFmpeg calls while it waits for data, needs to know.
struct MediaLoader::Reading {
    // Lives on run's stack for the whole read, and the callback reaches it through FFmpeg's opaque
    // pointer.
    MediaLoader* loader;
    AudioTrackDecoder* audio { nullptr };
    bool announced { false };
    // Real time of the first call since the last packet came; none while packets flow.
    std::optional<std::chrono::steady_clock::time_point> waitingSince;
    // Set once a stall has been reported, so that one stall gives at most one starved event.
    bool starved { false };
};

int MediaLoader::interrupted(void* opaque)
{
    auto& reading = *static_cast<Reading*>(opaque);
    MediaLoader& loader = *reading.loader;
    // A non-zero answer makes FFmpeg abandon the blocking call, which is how destruction breaks
    // out of a read that is waiting on the network.
    if (loader.m_cancelled)
        return 1;
    auto const now = std::chrono::steady_clock::now();
    // The first call of a wait only starts the clock.
    if (!reading.waitingSince) {
        reading.waitingSince = now;
        return 0;
    }
    // A stall counts only once the duration has been announced and a decoder exists, and only
    // after kStarvedAfter seconds of waiting since the first call.
    if (reading.starved || !reading.announced || !reading.audio || std::chrono::duration<double>(now - *reading.waitingSince).count() < kStarvedAfter)
        return 0;
    reading.starved = true;
    // Sends out a partial chunk first, so that the starved event follows the sound decoded so far.
    if (reading.audio->pendingFrames() > 0)
        loader.deliver(reading.audio->take());
    if (loader.m_events.starved)
        loader.m_events.starved();
    return 0;
}

MediaLoader::MediaLoader(std::string source, MediaSourceKind kind, MediaLoaderEvents events)
    : m_source(std::move(source))
    , m_kind(kind)
    , m_events(std::move(events))
{
    // The background-work token is created in the capture and owned by the thread; waitForRoom
    // drops it and takes it again around each sleep.
    m_thread = std::thread([this, working = std::make_optional<dispatch::BackgroundWork>()]() mutable {
        run(working);
        // Cleared before the token goes, so by the time the work ends, isRunning reads false.
        m_running = false;
        // Whatever the events queued is queued by now.
        working.reset();
    });
}

MediaLoader::~MediaLoader()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so a sleeper cannot miss it between checking hasRoom and starting
        // to wait.
        m_cancelled = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void MediaLoader::playedUpTo(std::size_t frame)
{
    {
        std::lock_guard lock(m_mutex);
        // A repeated report of the same frame wakes nobody.
        if (frame == m_played)
            return;
        m_played = frame;
    }
    m_wake.notify_all();
}

bool MediaLoader::isWaitingForPlayer() const
{
    std::lock_guard lock(m_mutex);
    // Not once it was given room, even before it wakes.
    return m_sleeping && !hasRoom();
}

bool MediaLoader::hasRoom() const
{
    // For example, at a rate of 44100 this is 264600 frames. After the player reports frame 0, the
    // loader keeps delivering until 264600 frames have gone out.
    constexpr auto ahead = static_cast<std::size_t>(kReadAhead * AudioOutputDevice::kSampleRate);
    // Cancellation counts as room, so every wait ends when the loader is destroyed.
    return m_cancelled || m_delivered < m_played + ahead;
}

void MediaLoader::deliver(SoundFrames frames)
{
    {
        std::lock_guard lock(m_mutex);
        // frames.size() counts samples, so dividing by the channel count gives frames. The count
        // rises before the event runs.
        m_delivered += frames.size() / AudioOutputDevice::kChannels;
    }
    m_events.audio(std::move(frames));
}

bool MediaLoader::waitForRoom(std::optional<dispatch::BackgroundWork>& working)
{
    std::unique_lock lock(m_mutex);
    if (!hasRoom()) {
        m_sleeping = true;
        if (m_events.asleep)
            m_events.asleep();
        // What the events posted is queued by now: an app that only waits on this is idle.
        working.reset();
        // The predicate covers spurious wakes and is also true on cancellation. The token is taken
        // again only after the lock is released.
        m_wake.wait(lock, [this] { return hasRoom(); });
        m_sleeping = false;
        lock.unlock();
        working.emplace();
    }
    // Reports cancellation even when there was room, so the caller's loop stops.
    return !m_cancelled;
}

void MediaLoader::deliverSilence(double seconds, std::optional<dispatch::BackgroundWork>& working)
{
    m_events.opened(seconds);
    // Counts in whole frames; for example, 2.5 s at a rate of 44100 gives 110250 frames, sent in
    // chunks of at most kChunkFrames.
    auto const total = static_cast<std::size_t>(std::llround(seconds * AudioOutputDevice::kSampleRate));
    std::size_t sent = 0;
    while (sent < total && waitForRoom(working)) {
        std::size_t const count = std::min(kChunkFrames, total - sent);
        deliver(SoundFrames(count * AudioOutputDevice::kChannels, 0));
        sent += count;
    }
    // After cancellation no finished event is sent, because the destructor may already be joining.
    if (!m_cancelled)
        m_events.finished();
}

void MediaLoader::run(std::optional<dispatch::BackgroundWork>& working)
{
    // Failures after cancellation are swallowed, so no event reaches an owner that is going away.
    auto fail = [this](foundation::Error error) {
        if (!m_cancelled)
            m_events.failed(std::move(error));
    };
    Reading reading { .loader = this };
    // Given to openInput, so the callback runs during the blocking FFmpeg calls for this source.
    AVIOInterruptCB const interrupt { &MediaLoader::interrupted, &reading };
    auto input = ffmpeg::openInput(m_source,
        m_kind == MediaSourceKind::Network ? ffmpeg::kNetworkProtocols : ffmpeg::kFileProtocols, &interrupt);
    if (!input.file)
        return fail(sourceError(input.error, m_kind, "opening the source"));
    AVFormatContext* format = input.file.get();
    // Converts from AV_TIME_BASE units to seconds, and gives -1 when the container declares no
    // duration.
    double const declared = format->duration != AV_NOPTS_VALUE ? static_cast<double>(format->duration) / AV_TIME_BASE : -1;
    int const audioIndex = ffmpeg::av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audioIndex < 0) {
        // A video without sound plays its pictures over silence of its length.
        if (ffmpeg::av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0 && declared > 0)
            return deliverSilence(declared, working);
        return fail({ AVFoundationErrorDomain, AVErrorFileFormatNotRecognized, "the source has no sound" });
    }
    // The decoder can fail to open on its own, and its error is passed on as it is.
    auto audio = AudioTrackDecoder::open(*format->streams[audioIndex]);
    if (!audio)
        return fail(audio.error());
    reading.audio = audio->get();

    bool& announced = reading.announced;
    // Announces the duration at the first decoded sound. During the read it passes on only full
    // chunks; at the end (all true) it passes whatever is still pending.
    auto handOn = [&](bool all) {
        if (!announced && (*audio)->hasDecoded()) {
            m_events.opened(declared);
            announced = true;
        }
        if (announced && (all ? (*audio)->pendingFrames() > 0 : (*audio)->pendingFrames() >= kChunkFrames))
            deliver((*audio)->take());
    };
    ffmpeg::Packet packet(ffmpeg::av_packet_alloc());
    if (!packet)
        return fail({ NSOSStatusErrorDomain, AVERROR(ENOMEM), "no memory for a packet" });
    while (waitForRoom(working)) {
        int const read = ffmpeg::av_read_frame(format, packet.get());
        // A read returned, so the stall clock and the starved flag reset, and a later stall can be
        // reported again.
        reading.waitingSince.reset();
        reading.starved = false;
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return fail(sourceError(read, m_kind, "reading the source"));
        // Packets of other streams are only released.
        if (packet->stream_index == audioIndex) {
            if (auto decoded = (*audio)->decode(packet.get()); !decoded) {
                // Released before returning, so the failure path leaves the packet without data.
                ffmpeg::av_packet_unref(packet.get());
                return fail(decoded.error());
            }
        }
        ffmpeg::av_packet_unref(packet.get());
        handOn(false);
    }
    if (m_cancelled)
        return;
    // A null packet flushes the frames the decoder still holds.
    if (auto drained = (*audio)->decode(nullptr); !drained)
        return fail(drained.error());
    // Reaching the end with nothing decoded is a failure rather than an empty success.
    if (!(*audio)->hasDecoded())
        return fail({ AVFoundationErrorDomain, AVErrorFailedToParse, "the source holds no sound" });
    handOn(true);
    m_events.finished();
}

}
