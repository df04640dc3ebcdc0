/*
 * Runs a pool of worker threads that each scale whole decoded pictures into tightly packed RGBA.
 * add takes a new reference to the frame and queues it with a sequence number. A worker scales it
 * with the scaler it keeps between jobs and files the result under that number in m_done.
 * takeReady hands out only the unbroken run starting at m_taken, so results leave in input order
 * even when threads finish out of order. A generation counter makes workers discard results of
 * jobs taken before a clear.
 */
#include "platform/movieplayer/picture_scalers.h"

#include "platform/ffmpeg/ffmpeg_handles.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

namespace movieplayer {

struct PictureScalers::Job {
    // The generation at add time; a result is kept only if this still equals m_generation when the
    // job finishes.
    std::uint64_t generation { 0 };
    // The position in input order, and the key under which the result lands in m_done.
    std::uint64_t sequence { 0 };
    ffmpeg::Frame picture;
    int width { 0 };
    int height { 0 };
    double time { 0 };
    double duration { 0 };
};

namespace {

// A thread's scaler and what it was made for.
struct Scaler {
    ffmpeg::Scaler context;
    int sourceWidth { 0 };
    int sourceHeight { 0 };
    int sourceFormat { -1 };
    int width { 0 };
    int height { 0 };

    // A null context never fits, so a scaler whose build failed is rebuilt for the next picture.
    bool fits(AVFrame const* picture, int outWidth, int outHeight) const
    {
        return context && picture->width == sourceWidth && picture->height == sourceHeight && picture->format == sourceFormat
            && outWidth == width && outHeight == height;
    }
};

bool makeScaler(Scaler& scaler, AVFrame const* picture, int width, int height, MovieLoaderSettings::Options const& options)
{
    scaler.context.reset(ffmpeg::sws_alloc_context());
    if (!scaler.context)
        return false;
    SwsContext* context = scaler.context.get();
    ffmpeg::av_opt_set_int(context, "srcw", picture->width, 0);
    ffmpeg::av_opt_set_int(context, "srch", picture->height, 0);
    ffmpeg::av_opt_set_int(context, "src_format", picture->format, 0);
    ffmpeg::av_opt_set_int(context, "dstw", width, 0);
    ffmpeg::av_opt_set_int(context, "dsth", height, 0);
    ffmpeg::av_opt_set_int(context, "dst_format", AV_PIX_FMT_RGBA, 0);
    ffmpeg::av_opt_set_int(context, "sws_flags", SWS_BILINEAR, 0);
    ffmpeg::av_opt_set_int(context, "threads", 1, 0);
    // Applied after the defaults, so a caller's "threads" or "sws_flags" overrides them. Return
    // codes are ignored, so names the scaler does not know are passed over.
    for (auto const& [key, value] : options) {
        if (auto const* text = std::get_if<std::string>(&value))
            ffmpeg::av_opt_set(context, key.c_str(), text->c_str(), 0);
        else
            ffmpeg::av_opt_set_int(context, key.c_str(), std::get<std::int64_t>(value), 0);
    }
    // Dropping the context leaves fits false, so the next picture retries the build.
    if (ffmpeg::sws_init_context(context, nullptr, nullptr) < 0) {
        scaler.context.reset();
        return false;
    }
    scaler.sourceWidth = picture->width;
    scaler.sourceHeight = picture->height;
    scaler.sourceFormat = picture->format;
    scaler.width = width;
    scaler.height = height;
    return true;
}

// Straight into the frame's own pixels: rows without padding, so no copy follows.
std::optional<MovieFrame> scaled(Scaler& scaler, AVFrame const* picture, int width, int height, double time, double duration,
    MovieLoaderSettings::Options const& options)
{
    if (!scaler.fits(picture, width, height) && !makeScaler(scaler, picture, width, height, options))
        return std::nullopt;
    // For 640x360 this is 640*360*4 = 921600 bytes with a stride of 2560, so the rows have no
    // padding. The size_t cast keeps the product out of int arithmetic.
    MovieFrame frame { time, duration, width, height, TGZPixels(std::size_t(width) * height * 4) };
    std::uint8_t* const planes[4] = { frame.rgba.data(), nullptr, nullptr, nullptr };
    int const strides[4] = { width * 4, 0, 0, 0 };
    // sws_scale returns the number of output rows written; anything short of the full height
    // counts as a failed picture.
    if (ffmpeg::sws_scale(scaler.context.get(), picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
        return std::nullopt;
    return frame;
}

}

PictureScalers::PictureScalers(int threads, MovieLoaderSettings::Options sws)
    : m_sws(std::move(sws))
{
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { work(); });
}

PictureScalers::~PictureScalers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Queued jobs are dropped. A job in progress still completes, and its worker returns at
        // its next wait, before join returns.
        m_jobs.clear();
    }
    m_jobAdded.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

bool PictureScalers::add(AVFrame const* picture, int width, int height, double time, double duration)
{
    ffmpeg::Frame reference(ffmpeg::av_frame_alloc());
    if (!reference || ffmpeg::av_frame_ref(reference.get(), picture) < 0)
        return false;
    {
        std::lock_guard lock(m_mutex);
        // m_added is both the count of jobs ever added and the next sequence number, which is what
        // pending relies on.
        m_jobs.push_back({ m_generation, m_added++, std::move(reference), width, height, time, duration });
    }
    m_jobAdded.notify_one();
    return true;
}

std::vector<std::optional<MovieFrame>> PictureScalers::takeReady()
{
    std::vector<std::optional<MovieFrame>> ready;
    std::lock_guard lock(m_mutex);
    // Stops at the first missing sequence number, so a picture still being scaled holds back every
    // later one already done.
    for (auto done = m_done.find(m_taken); done != m_done.end(); done = m_done.find(m_taken)) {
        ready.push_back(std::move(done->second));
        m_done.erase(done);
        ++m_taken;
    }
    return ready;
}

void PictureScalers::waitForOldest()
{
    std::unique_lock lock(m_mutex);
    m_jobDone.wait(lock, [&] { return m_taken == m_added || m_done.contains(m_taken); });
}

void PictureScalers::clear()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_jobs.clear();
    m_done.clear();
    // Moving m_taken up to m_added makes the next add the oldest. Sequence numbers keep rising, so
    // old and new results never share a key.
    m_taken = m_added;
}

void PictureScalers::work()
{
    Scaler scaler;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_jobAdded.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The lock is released while scaling so that other workers and the reader can proceed; the
        // frame reference is dropped before relocking.
        lock.unlock();
        auto frame = scaled(scaler, job.picture.get(), job.width, job.height, job.time, job.duration, m_sws);
        job.picture.reset();
        lock.lock();
        if (job.generation == m_generation) {
            // A failed picture is filed as nullopt too, so it does not stall takeReady or
            // waitForOldest.
            m_done.emplace(job.sequence, std::move(frame));
            m_jobDone.notify_all();
        }
    }
}

}
