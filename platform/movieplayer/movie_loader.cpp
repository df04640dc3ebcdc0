/*
 * Decodes one video stream on its own thread and queues its pictures, scaled to RGBA, for a player
 * that takes them by time. run opens the source, then loops: it reads packets, decodes them, hands
 * pictures to a pool of scalers and moves finished ones into the byte-limited queue under m_mutex.
 * takeFramesUpTo, seek and the destructor change that state under the same mutex and wake the
 * thread through m_wake. The thread sleeps when the queue is full or the source has ended.
 */
#include "platform/movieplayer/movie_loader.h"

#include "platform/dispatch/background_work.h"
#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/movieplayer/picture_scalers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace movieplayer {

namespace {

using Options = MovieLoaderSettings::Options;

// FFmpeg's dictionary of the options; the caller frees it.
AVDictionary* dictionaryOf(Options const& options)
{
    AVDictionary* dictionary = nullptr;
    for (auto const& [key, value] : options) {
        if (auto const* text = std::get_if<std::string>(&value))
            ffmpeg::av_dict_set(&dictionary, key.c_str(), text->c_str(), 0);
        else
            ffmpeg::av_dict_set_int(&dictionary, key.c_str(), std::get<std::int64_t>(value), 0);
    }
    return dictionary;
}

foundation::Error ffmpegFailure(std::string const& what, int code)
{
    return { "MoviePlayerErrorDomain", code, what + ": " + ffmpeg::errorText(code) };
}

CGSize outputSize(int width, int height, CGSize limit)
{
    // Shrinks to fit the limit, keeping the aspect ratio and never enlarging; a limit with a zero
    // side means no limit. Example: 1920x1080 within 1280x720 gives a scale of 2/3 and 1280x720.
    // Each side is rounded and at least 1.
    double scale = 1;
    if (limit.width > 0 && limit.height > 0)
        scale = std::min({ 1.0, limit.width / width, limit.height / height });
    return { std::max(1.0, std::round(width * scale)), std::max(1.0, std::round(height * scale)) };
}

// Scaling a picture costs about a third of decoding it across all cores: a few threads keep up.
int scalerThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u)); }

}

// The open source of one run of the thread.
struct MovieLoader::Run {
    ffmpeg::InputFile input;
    ffmpeg::Codec decoder;
    ffmpeg::Frame frame { ffmpeg::av_frame_alloc() };
    ffmpeg::Packet packet { ffmpeg::av_packet_alloc() };
    AVStream* stream { nullptr };
    // The stream's first timestamp in seconds, subtracted from every frame time so the first frame
    // reads about 0.
    double startTime { 0 };
    double frameDuration { 0 };
    CGSize size {};
    // Whether events.opened was sent. It goes once, with the first queued frames or at the end of
    // the source.
    bool announced { false };
    // Frames before it are decoded but dropped (after a seek).
    double dropBefore { 0 };
    // Last, so that it stops before the decoder whose pictures it holds goes.
    std::optional<PictureScalers> scalers;
};

// The initialisers move the settings and events in before the body starts the thread that reads
// them.
MovieLoader::MovieLoader(MovieLoaderSettings settings, MovieLoaderEvents events)
    : m_settings(std::move(settings))
    , m_events(std::move(events))
{
    // Held from here, not from the thread's first line: a thread slow to start would otherwise
    // leave a moment with nothing queued and no work held, and the host would take the app for idle.
    m_thread = std::thread([this, working = std::make_optional<dispatch::BackgroundWork>()]() mutable { run(working); });
}

// Cancels under the mutex, so a thread between checking its wait condition and sleeping cannot
// miss it, then wakes and joins the thread. m_cancelled also makes FFmpeg abandon a blocking open
// or read through interrupted.
MovieLoader::~MovieLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// FFmpeg polls this during blocking I/O, and a nonzero answer makes the call fail.
int MovieLoader::interrupted(void* loader) { return static_cast<MovieLoader*>(loader)->m_cancelled.load() ? 1 : 0; }

// Takes, in queue order, every frame whose time is at or before the given time, or none if the
// oldest is later. The bytes freed make room, so the reader is woken.
std::vector<MovieFrame> MovieLoader::takeFramesUpTo(double time)
{
    std::vector<MovieFrame> taken;
    {
        std::lock_guard lock(m_mutex);
        while (!m_frames.empty() && m_frames.front().time <= time) {
            m_queuedBytes -= m_frames.front().rgba.size();
            taken.push_back(std::move(m_frames.front()));
            m_frames.pop_front();
        }
    }
    if (!taken.empty())
        m_wake.notify_all();
    return taken;
}

double MovieLoader::loadedUpTo() const
{
    std::lock_guard lock(m_mutex);
    return m_loadedEnd;
}

bool MovieLoader::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

// Only the latest target is kept. Queued frames are dropped at once, loadedUpTo answers the target
// until new frames arrive, and the reader performs the seek on its next pass.
void MovieLoader::seek(double time)
{
    {
        std::lock_guard lock(m_mutex);
        m_seek = time;
        m_frames.clear();
        m_queuedBytes = 0;
        m_loadedEnd = time;
        m_finished = false;
    }
    m_wake.notify_all();
}

void MovieLoader::run(std::optional<dispatch::BackgroundWork>& working)
{
    // A failure after cancellation, such as a read aborted by interrupted, is not reported.
    Run r;
    auto fail = [&](foundation::Error error) {
        if (!m_cancelled)
            m_events.failed(std::move(error));
    };

    AVFormatContext* context = ffmpeg::avformat_alloc_context();
    if (!context || !r.frame || !r.packet)
        return fail({ "MoviePlayerErrorDomain", AVERROR(ENOMEM), "no memory" });
    // Installed before opening, so cancellation can abort the open itself.
    context->interrupt_callback = { &MovieLoader::interrupted, this };
    AVDictionary* format = dictionaryOf(m_settings.format);
    ffmpeg::av_dict_set(&format, "protocol_whitelist", m_settings.protocols.c_str(), 0);
    // avformat_open_input frees the context when it fails.
    int const opened = ffmpeg::avformat_open_input(&context, m_settings.url.c_str(), nullptr, &format);
    // Options the open did not use stay in the dictionary, which is freed whether or not the open
    // succeeded.
    ffmpeg::av_dict_free(&format);
    if (opened < 0)
        return fail(ffmpegFailure("opening the source", opened));
    // From here the input owns the context and closes it when run returns.
    r.input.reset(context);
    if (int const found = ffmpeg::avformat_find_stream_info(context, nullptr); found < 0)
        return fail(ffmpegFailure("reading the source's streams", found));
    int const index = ffmpeg::av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return fail(ffmpegFailure("finding a picture", index));
    r.stream = context->streams[index];
    AVCodec const* codec = ffmpeg::avcodec_find_decoder(r.stream->codecpar->codec_id);
    if (!codec)
        return fail(ffmpegFailure("finding a decoder", AVERROR_DECODER_NOT_FOUND));
    r.decoder.reset(ffmpeg::avcodec_alloc_context3(codec));
    ffmpeg::avcodec_parameters_to_context(r.decoder.get(), r.stream->codecpar);
    AVDictionary* codecOptions = dictionaryOf(m_settings.codec);
    int const decoderOpened = ffmpeg::avcodec_open2(r.decoder.get(), codec, &codecOptions);
    ffmpeg::av_dict_free(&codecOptions);
    if (decoderOpened < 0)
        return fail(ffmpegFailure("opening the decoder", decoderOpened));

    int const width = r.decoder->width;
    int const height = r.decoder->height;
    if (width <= 0 || height <= 0)
        return fail(ffmpegFailure("reading the picture's size", AVERROR_INVALIDDATA));
    r.size = outputSize(width, height, m_settings.maxPixels);
    // Example: a start_time of 3600 in a 1/90000 time base is 0.04 s.
    r.startTime = r.stream->start_time != AV_NOPTS_VALUE ? r.stream->start_time * av_q2d(r.stream->time_base) : 0;
    AVRational const rate = r.stream->avg_frame_rate.num ? r.stream->avg_frame_rate : r.stream->r_frame_rate;
    // Example: a rate of 30000/1001 gives about 0.0334 s. Without a rate, the duration is 0.04 s.
    r.frameDuration = rate.num ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    // The duration the container declares, or 0 when unknown. The end reported at finish is never
    // less than it.
    double const declared = context->duration != AV_NOPTS_VALUE ? static_cast<double>(context->duration) / AV_TIME_BASE : 0;
    MovieFacts const facts { declared, { static_cast<double>(width), static_cast<double>(height) } };

    r.scalers.emplace(scalerThreads(), m_settings.sws);
    int const outWidth = static_cast<int>(r.size.width);
    int const outHeight = static_cast<int>(r.size.height);
    std::size_t const frameBytes = std::size_t(outWidth) * outHeight * 4;
    // The frames being scaled count as queued, so the queue stays within its bytes.
    auto roomForMore = [&] {
        // Called with m_mutex held. An empty queue with nothing scaling always has room, so a
        // single frame larger than bufferBytes still passes. Example: with bufferBytes
        // 100,000,000, 90,000,000 queued and three 1280x720 frames of 3,686,400 bytes scaling, the
        // sum is 101,059,200, so there is no room.
        return (m_frames.empty() && r.scalers->pending() == 0) || m_queuedBytes + r.scalers->pending() * frameBytes < m_settings.bufferBytes;
    };
    // Moves the scaled frames, in order, into the queue.
    auto publish = [&]() -> bool {
        // Frames finished after a seek was asked are dropped, since they come from before the new
        // position. An empty entry is a failed scale and answers false, unless a seek is pending.
        // opened goes once, before the first framesArrived, and both are sent outside the mutex.
        auto ready = r.scalers->takeReady();
        if (ready.empty())
            return true;
        bool queued = false;
        {
            std::lock_guard lock(m_mutex);
            for (auto& made : ready) {
                if (m_seek)
                    continue;
                if (!made)
                    return false;
                m_loadedEnd = std::max(m_loadedEnd, made->time + made->duration);
                m_queuedBytes += made->rgba.size();
                m_frames.push_back(std::move(*made));
                queued = true;
            }
        }
        if (!queued)
            return true;
        if (!r.announced) {
            r.announced = true;
            m_events.opened(facts);
        }
        m_events.framesArrived();
        return true;
    };
    // Waits for every frame being scaled and queues them.
    auto drain = [&]() -> bool {
        // Used before sleeping and at the end of the source, so no frame is left inside the
        // scalers.
        while (r.scalers->pending() > 0) {
            r.scalers->waitForOldest();
            if (!publish())
                return false;
        }
        return true;
    };
    // At most this many pictures scale at once: for example 2 with one scaler thread, 8 with four.
    std::size_t const mostScaling = 2 * std::size_t(scalerThreads());
    auto queue = [&](AVFrame const* picture) -> bool {
        // Prefers the decoder's best-effort timestamp over pts, and uses time 0 when the frame has
        // neither.
        std::int64_t const stamp = picture->best_effort_timestamp != AV_NOPTS_VALUE ? picture->best_effort_timestamp : picture->pts;
        double const time = stamp != AV_NOPTS_VALUE ? stamp * av_q2d(r.stream->time_base) - r.startTime : 0;
        // Example: after a seek to 10 s with 0.04 s frames, a frame at 9.97 gives 9.99 < 10 and is
        // dropped, while one at 9.98 is kept. The frame showing at the target survives.
        if (time + r.frameDuration / 2 < r.dropBefore)
            return true;
        // Blocks on the oldest scale, so the scalers never hold more than mostScaling pictures.
        while (r.scalers->pending() >= mostScaling) {
            r.scalers->waitForOldest();
            if (!publish())
                return false;
        }
        // False when the scalers could not take the picture or a finished one failed. Either way,
        // run ends with a memory error.
        return r.scalers->add(picture, outWidth, outHeight, time, r.frameDuration) && publish();
    };
    auto receive = [&]() -> bool {
        // Takes every frame the decoder has ready. A nonzero answer means it needs more input or
        // is drained.
        while (ffmpeg::avcodec_receive_frame(r.decoder.get(), r.frame.get()) == 0) {
            bool const kept = queue(r.frame.get());
            ffmpeg::av_frame_unref(r.frame.get());
            if (!kept)
                return false;
        }
        return true;
    };

    bool atEnd = false;
    while (!m_cancelled) {
        {
            std::unique_lock lock(m_mutex);
            // At the end of the source only a seek wakes the reader. Otherwise a seek, or room in
            // the queue, lets it read on.
            bool mustWait = atEnd ? !m_seek : !(m_seek || roomForMore());
            if (mustWait && r.scalers->pending() > 0) {
                // The work held covers the frames being scaled: they are queued before the reader sleeps.
                lock.unlock();
                if (!drain())
                    return fail(ffmpegFailure("scaling a picture", AVERROR(ENOMEM)));
                lock.lock();
                // Rechecked, because the lock was released and frames were queued while draining.
                mustWait = atEnd ? !m_seek : !(m_seek || roomForMore());
            }
            if (mustWait) {
                // The background-work hold is dropped only for the sleep, and on waking it is
                // taken again with the mutex released.
                working.reset();
                m_wake.wait(lock, [&] { return m_cancelled || m_seek || (!atEnd && roomForMore()); });
                if (m_cancelled)
                    break;
                lock.unlock();
                working.emplace();
                lock.lock();
            }
            // Clears the scalers, jumps to the key frame at or before the target and flushes the
            // decoder; frames short of the target are then dropped. Example: a target of 2 s,
            // start 0 and time base 1/90000 give stamp 180000.
            if (m_seek) {
                double const target = *m_seek;
                m_seek.reset();
                lock.unlock();
                r.scalers->clear();
                auto const stamp = static_cast<std::int64_t>((target + r.startTime) / av_q2d(r.stream->time_base));
                ffmpeg::av_seek_frame(context, r.stream->index, stamp, AVSEEK_FLAG_BACKWARD);
                ffmpeg::avcodec_flush_buffers(r.decoder.get());
                r.dropBefore = target;
                atEnd = false;
                continue;
            }
        }
        int const read = ffmpeg::av_read_frame(context, r.packet.get());
        // End of input: EOF, or any read error once the byte stream reports its end.
        if (read == AVERROR_EOF || (read < 0 && context->pb && ffmpeg::avio_feof(context->pb))) {
            // A null packet makes the decoder give out the frames it still holds. The flush after
            // it lets the decoder take packets again after a later seek.
            ffmpeg::avcodec_send_packet(r.decoder.get(), nullptr);
            if (!receive() || !drain())
                return fail(ffmpegFailure("scaling a picture", AVERROR(ENOMEM)));
            ffmpeg::avcodec_flush_buffers(r.decoder.get());
            double end = 0;
            {
                std::lock_guard lock(m_mutex);
                // A seek asked while draining wins: the end is not reported, and the loop performs
                // the seek.
                if (m_seek)
                    continue;
                end = std::max(declared, m_loadedEnd);
                m_loadedEnd = end;
                m_finished = true;
            }
            // A source that ends before any frame is queued still gets its opened event before
            // finished.
            if (!r.announced) {
                r.announced = true;
                m_events.opened(facts);
            }
            m_events.finished(end);
            atEnd = true;
            continue;
        }
        if (read < 0) {
            // A read aborted through interrupted counts as cancellation, not failure.
            if (m_cancelled)
                break;
            return fail(ffmpegFailure("reading the source", read));
        }
        // Packets of other streams are only unreferenced.
        if (r.packet->stream_index == r.stream->index) {
            // Packets the decoder cannot read are passed over, as players do.
            ffmpeg::avcodec_send_packet(r.decoder.get(), r.packet.get());
            if (!receive()) {
                ffmpeg::av_packet_unref(r.packet.get());
                return fail(ffmpegFailure("scaling a picture", AVERROR(ENOMEM)));
            }
        }
        ffmpeg::av_packet_unref(r.packet.get());
    }
}

}
