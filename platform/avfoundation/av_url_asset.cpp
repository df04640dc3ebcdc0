#include "platform/avfoundation/av_url_asset.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/foundation/ns_string.h"
#include "platform/ffmpeg/video_tracks.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVAssetTrack)
OBJC_DEFINE_CLASS(AVURLAsset)

namespace {

// A file URL names a local path, read as a file; anything else goes to the network protocols.
ffmpeg::InputFile probe(foundation::NSURL const& url)
{
    if (url.scheme() == "file")
        return ffmpeg::openMediaFile(url.path());
    return std::move(ffmpeg::openInput(url.absoluteString(), ffmpeg::kNetworkProtocols).file);
}

}

void AVAssetTrack::defineMethods(objc::ClassBuilder<AVAssetTrack>& b)
{
    b.method("trackID", &AVAssetTrack::trackID);
    b.method("mediaType", &AVAssetTrack::mediaType);
}

Ref<AVAssetTrack> AVAssetTrack::create(int trackID, std::string mediaType)
{
    auto track = objc::make<AVAssetTrack>();
    track->m_trackID = trackID;
    track->m_mediaType = std::move(mediaType);
    return track;
}

void AVURLAsset::defineMethods(objc::ClassBuilder<AVURLAsset>& b)
{
    b.classMethod("URLAssetWithURL:options:", &AVURLAsset::URLAssetWithURLOptions);
    b.method("URL", &AVURLAsset::URL);
    b.method("tracksWithMediaType:", &AVURLAsset::tracksWithMediaType);
}

Ref<AVURLAsset> AVURLAsset::URLAssetWithURLOptions(Ref<foundation::NSURL> url, Ref<foundation::NSDictionary>)
{
    if (!url)
        return nullptr;
    auto asset = objc::make<AVURLAsset>();
    asset->m_url = std::move(url);
    return asset;
}

std::vector<Ref<AVAssetTrack>> const& AVURLAsset::tracks()
{
    std::lock_guard guard(m_mutex);
    if (m_tracks)
        return *m_tracks;
    m_tracks.emplace();
    auto input = probe(*m_url);
    if (!input)
        return *m_tracks;
    auto const video = ffmpeg::videoTrackStreams(input.get());
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        bool const isVideo = std::find(video.begin(), video.end(), static_cast<int>(i)) != video.end();
        bool const isAudio = input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        // Track ids count from 1, as in the container.
        if (isVideo || isAudio)
            m_tracks->push_back(AVAssetTrack::create(static_cast<int>(i) + 1, isVideo ? AVMediaTypeVideo : AVMediaTypeAudio));
    }
    return *m_tracks;
}

Ref<foundation::NSArray> AVURLAsset::tracksWithMediaType(std::string const& mediaType)
{
    std::vector<Ref<NSObject>> matching;
    for (auto const& track : tracks()) {
        if (track->mediaType() == mediaType)
            matching.push_back(track);
    }
    return foundation::NSArray::create(std::move(matching));
}

}
