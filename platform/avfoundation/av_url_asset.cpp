/*
 * Probes a media URL with FFmpeg once per asset and serves the results as tracks and a duration.
 * probe opens either a local file or a network input. probed walks the streams, giving video
 * streams their facts from videoFacts and transformOf, and caches the record under the asset's
 * mutex. tracksWithMediaType and duration only read that cached record, so the first of them to be
 * called triggers the probe.
 */
#include "platform/avfoundation/av_url_asset.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/ffmpeg/video_tracks.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVAssetTrack)
OBJC_DEFINE_CLASS(AVAsset)
OBJC_DEFINE_CLASS(AVURLAsset)

namespace {

// A file URL names a local path, read as a file; anything else goes to the network protocols.
ffmpeg::InputFile probe(foundation::NSURL const& url)
{
    if (url.scheme() == "file")
        return ffmpeg::openMediaFile(url.path());
    // Only the opened file of the result is kept.
    return std::move(ffmpeg::openInput(url.absoluteString(), ffmpeg::kNetworkProtocols).file);
}

// The display matrix holds a, b, c, d, tx, ty in 16.16 fixed point at 0, 1, 3, 4, 6, 7.
CGAffineTransform transformOf(AVStream* stream)
{
    std::size_t size = 0;
    auto const* matrix = reinterpret_cast<std::int32_t const*>(ffmpeg::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // With no display matrix, or one of fewer than nine entries, a default-constructed transform
    // is returned.
    if (!matrix || size < 9 * sizeof(std::int32_t))
        return {};
    // Example: an entry of 65536 gives 1.0, and 32768 gives 0.5.
    auto fixed = [&](int i) { return matrix[i] / 65536.0; };
    return { fixed(0), fixed(1), fixed(3), fixed(4), fixed(6), fixed(7) };
}

AVAssetTrack::Facts videoFacts(AVFormatContext* input, AVStream* stream)
{
    // Gives a nominal frame rate of 0 when FFmpeg cannot guess one, for example 0/0.
    AVRational const rate = ffmpeg::av_guess_frame_rate(input, stream, nullptr);
    return { { double(stream->codecpar->width), double(stream->codecpar->height) }, transformOf(stream),
        rate.num > 0 && rate.den > 0 ? float(av_q2d(rate)) : 0.f };
}

}

void AVAssetTrack::defineMethods(objc::ClassBuilder<AVAssetTrack>& b)
{
    b.method("trackID", &AVAssetTrack::trackID);
    b.method("mediaType", &AVAssetTrack::mediaType);
    b.method("naturalSize", &AVAssetTrack::naturalSize);
    b.method("preferredTransform", &AVAssetTrack::preferredTransform);
    b.method("nominalFrameRate", &AVAssetTrack::nominalFrameRate);
}

Ref<AVAssetTrack> AVAssetTrack::create(int trackID, std::string mediaType, Facts facts)
{
    auto track = objc::make<AVAssetTrack>();
    track->m_trackID = trackID;
    track->m_mediaType = std::move(mediaType);
    track->m_facts = facts;
    return track;
}

void AVAsset::defineMethods(objc::ClassBuilder<AVAsset>& b)
{
    b.method("tracksWithMediaType:", &AVAsset::tracksWithMediaType);
}

void AVURLAsset::defineMethods(objc::ClassBuilder<AVURLAsset>& b)
{
    b.classMethod("URLAssetWithURL:options:", &AVURLAsset::URLAssetWithURLOptions);
    b.method("URL", &AVURLAsset::URL);
}

Ref<AVURLAsset> AVURLAsset::URLAssetWithURLOptions(Ref<foundation::NSURL> url, Ref<foundation::NSDictionary>)
{
    if (!url)
        return nullptr;
    auto asset = objc::make<AVURLAsset>();
    asset->m_url = std::move(url);
    return asset;
}

ProbedMovie const& AVURLAsset::probed()
{
    // The lock is held through the whole probe, so concurrent first callers wait for it instead of
    // probing again.
    std::lock_guard guard(m_mutex);
    if (m_probed)
        return *m_probed;
    // Emplaced before the probe: an unreadable URL leaves an empty record with an indefinite
    // duration, and later calls return that record without probing again.
    m_probed.emplace();
    auto input = probe(*m_url);
    if (!input)
        return *m_probed;
    // The container's duration counts in AV_TIME_BASE units. An unknown or non-positive duration
    // keeps kCMTimeIndefinite.
    if (input->duration > 0)
        m_probed->duration = CMTimeMake(input->duration, AV_TIME_BASE);
    auto const video = ffmpeg::videoTrackStreams(input.get());
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = input->streams[i];
        // Which streams count as video is decided by videoTrackStreams. A stream that is neither
        // in that list nor audio adds no track.
        bool const isVideo = std::find(video.begin(), video.end(), static_cast<int>(i)) != video.end();
        bool const isAudio = stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        // Track ids count from 1, as in the container.
        if (isVideo)
            m_probed->tracks.push_back(AVAssetTrack::create(static_cast<int>(i) + 1, AVMediaTypeVideo, videoFacts(input.get(), stream)));
        else if (isAudio)
            m_probed->tracks.push_back(AVAssetTrack::create(static_cast<int>(i) + 1, AVMediaTypeAudio));
    }
    return *m_probed;
}

Ref<foundation::NSArray> AVURLAsset::tracksWithMediaType(std::string const& mediaType)
{
    std::vector<Ref<NSObject>> matching;
    // This may run the probe on the first call.
    for (auto const& track : probed().tracks) {
        if (track->mediaType() == mediaType)
            matching.push_back(track);
    }
    return foundation::NSArray::create(std::move(matching));
}

CMTime AVURLAsset::duration() { return probed().duration; }

}
