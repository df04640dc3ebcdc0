/*
 * Runs a single export of an asset to an MPEG-4 file on the session's serial queue. The factory
 * accepts only a known preset and an asset that resolves, directly or through a composition, to a
 * local file. render checks the output, derives size, frame rate and bit rate, and hands them to
 * the transcoder, which also watches the cancel flag. Status goes from Unknown through Waiting and
 * Exporting to a final state; compare-exchange keeps an early cancel. finish stores the error,
 * calls the handler once and wakes waitUntilDone. A process-wide injected error replaces the next
 * render.
 */
#include "platform/avfoundation/av_asset_export_session.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_error.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/ffmpeg/video_transcoder.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVAssetExportSession)

namespace {

using foundation::Error;

// Guards g_injected, which one thread may set while another session's queue takes it.
std::mutex g_injectedMutex;
std::optional<Error> g_injected;

// Consumes the injected error so that it fails only one export; the reset is needed because moving
// out of an optional leaves it engaged.
std::optional<Error> takeInjected()
{
    std::lock_guard guard(g_injectedMutex);
    auto injected = std::move(g_injected);
    g_injected.reset();
    return injected;
}

// The preset's box, landscape; none for the highest quality.
std::optional<std::optional<CGSize>> presetBox(std::string const& name)
{
    // The outer optional is empty for an unknown name; the inner one is empty for the highest
    // quality, which has no box.
    static std::map<std::string, std::optional<CGSize>, std::less<>> const boxes {
        { AVAssetExportPresetHighestQuality, std::nullopt },
        { AVAssetExportPresetMediumQuality, CGSize { 480, 360 } },
        { AVAssetExportPresetLowQuality, CGSize { 320, 240 } },
        { AVAssetExportPreset640x480, CGSize { 640, 480 } },
        { AVAssetExportPreset960x540, CGSize { 960, 540 } },
        { AVAssetExportPreset1280x720, CGSize { 1280, 720 } },
    };
    auto found = boxes.find(name);
    if (found == boxes.end())
        return std::nullopt;
    return found->second;
}

Error exportError(AVError code, std::string message) { return { AVFoundationErrorDomain, code, std::move(message) }; }

struct Source {
    std::string path;
    double stretch { 1 };
};

// A composition is unwrapped once to its source asset, and its slowdown becomes the stretch.
// Anything that does not end in a file URL has no source.
std::optional<Source> sourceOf(AVAsset* asset)
{
    double stretch = 1;
    if (auto* composition = dynamic_cast<AVComposition*>(asset)) {
        stretch = composition->slowdown();
        asset = composition->source().get();
    }
    auto* file = dynamic_cast<AVURLAsset*>(asset);
    if (!file || !file->URL() || file->URL()->scheme() != "file")
        return std::nullopt;
    return Source { file->URL()->path(), stretch };
}

}

void AVAssetExportSession::defineMethods(objc::ClassBuilder<AVAssetExportSession>& b)
{
    b.classMethod("exportSessionWithAsset:presetName:", &AVAssetExportSession::exportSessionWithAssetPresetName);
    b.method("asset", &AVAssetExportSession::asset);
    b.method("presetName", &AVAssetExportSession::presetName);
    b.property("outputURL", &AVAssetExportSession::outputURL, &AVAssetExportSession::setOutputURL);
    b.property("outputFileType", &AVAssetExportSession::outputFileType, &AVAssetExportSession::setOutputFileType);
    b.property("shouldOptimizeForNetworkUse", &AVAssetExportSession::shouldOptimizeForNetworkUse,
        &AVAssetExportSession::setShouldOptimizeForNetworkUse);
    b.method("status", &AVAssetExportSession::status);
    b.method("error", &AVAssetExportSession::error);
    b.method("exportAsynchronouslyWithCompletionHandler:", &AVAssetExportSession::exportAsynchronouslyWithCompletionHandler);
    b.method("cancelExport", &AVAssetExportSession::cancelExport);
}

AVAssetExportSession::AVAssetExportSession() : m_queue(std::make_unique<dispatch::SerialQueue>()) { }

AVAssetExportSession::~AVAssetExportSession() = default;

Ref<AVAssetExportSession> AVAssetExportSession::exportSessionWithAssetPresetName(Ref<AVAsset> asset, std::string const& presetName)
{
    // These checks repeat render's asset tests, so no session is made for an asset that render
    // could not resolve.
    if (!asset || !presetBox(presetName) || !sourceOf(asset.get()))
        return nullptr;
    auto session = objc::make<AVAssetExportSession>();
    session->m_asset = std::move(asset);
    session->m_presetName = presetName;
    return session;
}

std::optional<CGSize> AVAssetExportSession::presetSize(std::string const& presetName, CGSize natural)
{
    auto const box = presetBox(presetName);
    // A picture under 2 pixels on either side gets no size.
    if (!box || natural.width < 2 || natural.height < 2)
        return std::nullopt;
    double scale = 1;
    if (*box) {
        // For a portrait picture the box is turned. The scale is the smallest of 1 and both box
        // ratios, so pictures only shrink: 1920 x 1080 at medium quality gives min(1, 0.25, 0.333)
        // = 0.25, hence 480 x 270, and 1080 x 1920 gives 270 x 480.
        bool const portrait = natural.height > natural.width;
        double const boxWidth = portrait ? (*box)->height : (*box)->width;
        double const boxHeight = portrait ? (*box)->width : (*box)->height;
        scale = std::min({ 1.0, boxWidth / natural.width, boxHeight / natural.height });
    }
    // Truncates, clears the low bit and keeps at least 2, so 201.7 becomes 200.
    auto even = [](double side) { return double(std::max(2L, static_cast<long>(side) & ~1L)); };
    return CGSize { even(natural.width * scale), even(natural.height * scale) };
}

Ref<foundation::NSError> AVAssetExportSession::error() const
{
    std::lock_guard guard(m_mutex);
    return m_error;
}

void AVAssetExportSession::exportAsynchronouslyWithCompletionHandler(std::function<void()> handler)
{
    {
        std::lock_guard guard(m_mutex);
        if (m_started)
            return;
        m_started = true;
        m_handler = std::move(handler);
    }
    long unknown = AVAssetExportSessionStatusUnknown;
    // Only moves from Unknown: a cancel before this call has already set Cancelled, which must
    // stay.
    m_status.compare_exchange_strong(unknown, AVAssetExportSessionStatusWaiting);
    // The export keeps its session until it has answered, as callers often keep none.
    m_queue->async([self = Ref<AVAssetExportSession>(this)] { self->run(); });
}

void AVAssetExportSession::cancelExport()
{
    // run reads the flag, and so does the transcoder through settings.cancelled while it works.
    m_cancelled = true;
    long unknown = AVAssetExportSessionStatusUnknown;
    // Once the export is queued, the status is left to run, which reports Cancelled when it sees
    // the flag.
    m_status.compare_exchange_strong(unknown, AVAssetExportSessionStatusCancelled);
}

void AVAssetExportSession::run()
{
    // A cancel that came before the queue reached this export finishes without rendering.
    if (m_cancelled) {
        finish(AVAssetExportSessionStatusCancelled, std::nullopt);
        return;
    }
    m_status = AVAssetExportSessionStatusExporting;
    auto rendered = render();
    // Checked again after render, so a cancelled transcode is reported as cancelled whatever
    // render returned.
    if (m_cancelled)
        finish(AVAssetExportSessionStatusCancelled, std::nullopt);
    else if (!rendered)
        finish(AVAssetExportSessionStatusFailed, std::move(rendered).error());
    else
        finish(AVAssetExportSessionStatusCompleted, std::nullopt);
}

foundation::ErrorOr<void> AVAssetExportSession::render()
{
    // The injected error is taken before any other check, so it fails this export even when the
    // output is bad.
    if (auto injected = takeInjected())
        return *injected;
    if (!m_outputURL || m_outputURL->scheme() != "file" || m_outputURL->path().empty())
        return exportError(AVErrorExportFailed, "no output file");
    if (m_outputFileType != AVFileTypeMPEG4)
        return exportError(AVErrorOperationNotSupportedForAsset, "the file type " + m_outputFileType + " is not offered");
    auto const output = m_outputURL->path();
    std::error_code ec;
    // symlink_status also counts a dangling link as present; an error recorded in ec reads as not
    // present.
    if (std::filesystem::exists(std::filesystem::symlink_status(output, ec)))
        return exportError(AVErrorFileAlreadyExists, output + " is already there");
    auto const source = sourceOf(m_asset.get());
    auto const tracks = m_asset->tracksWithMediaType(AVMediaTypeVideo);
    // Only the first video track decides the size and the frame rate.
    auto const* track = tracks->count() ? dynamic_cast<AVAssetTrack const*>(tracks->objectAtIndex(0).get()) : nullptr;
    auto const size = track ? presetSize(m_presetName, track->naturalSize()) : std::nullopt;
    if (!source || !size)
        return exportError(AVErrorOperationNotSupportedForAsset, "no video track to export");
    // Rates outside 1 to 240, including 0 for an unknown rate, fall back to 30.
    long rate = std::lround(track->nominalFrameRate());
    if (rate < 1 || rate > 240)
        rate = 30;
    ffmpeg::VideoTranscodeSettings settings;
    settings.width = static_cast<int>(size->width);
    settings.height = static_cast<int>(size->height);
    settings.frameRate = static_cast<int>(rate);
    // Bits per second are width x height x fps x 0.15, at least 1; e.g. 480 x 270 at 30 fps gives
    // 583200.
    settings.bitRate = std::max<std::int64_t>(1, std::llround(size->width * size->height * double(rate) * kBitsPerPixel));
    // The transcoder stretches pictures and sound by the composition's slowdown, which is 1 for a
    // plain file.
    settings.stretch = source->stretch;
    settings.indexFirst = m_optimizeForNetworkUse;
    settings.cancelled = &m_cancelled;
    if (auto done = ffmpeg::transcodeVideo(source->path, output, settings); !done)
        return exportError(AVErrorExportFailed, done.error().message);
    return {};
}

void AVAssetExportSession::finish(AVAssetExportSessionStatus status, std::optional<foundation::Error> error)
{
    std::function<void()> handler;
    {
        std::lock_guard guard(m_mutex);
        // The error is stored before the status changes, so a reader that sees Failed then finds
        // the error.
        m_error = error ? foundation::NSError::create(std::move(*error)) : nullptr;
        // Moving the handler out means it runs only once and is released after it runs.
        handler = std::move(m_handler);
        m_handler = nullptr;
    }
    m_status = status;
    // The handler is called without the lock, so it can itself call error(), which takes m_mutex.
    if (handler)
        handler();
    std::lock_guard guard(m_mutex);
    // m_finished is set only after the handler has returned, which is the moment waitUntilDone
    // waits for.
    m_finished = true;
    m_done.notify_all();
}

void AVAssetExportSession::failNextExport(foundation::Error error)
{
    std::lock_guard guard(g_injectedMutex);
    g_injected = std::move(error);
}

void AVAssetExportSession::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    // A session that was never started returns at once.
    m_done.wait(lock, [&] { return !m_started || m_finished; });
}

void AVAssetExportSession::reset()
{
    std::lock_guard guard(g_injectedMutex);
    // Drops any pending injected failure.
    g_injected.reset();
}

}
