/*
 * Builds slow-motion compositions. slowMotionOfFile opens the file, reads its first video track's
 * nominal frame rate and keeps that rate over kPlaybackFrameRate as the slowdown;
 * tracksWithMediaType and duration then report the source's tracks and length scaled by it.
 */
#include "platform/avfoundation/av_composition.h"

#include "platform/avfoundation/av_video_composition.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVComposition)
OBJC_DEFINE_CLASS(AVMutableVideoComposition)

void AVComposition::defineMethods(objc::ClassBuilder<AVComposition>&) { }

Ref<AVComposition> AVComposition::slowMotionOfFile(Ref<foundation::NSURL> url)
{
    auto source = AVURLAsset::URLAssetWithURLOptions(std::move(url), nullptr);
    auto tracks = source ? source->tracksWithMediaType(AVMediaTypeVideo) : nullptr;
    if (!tracks || tracks->count() == 0)
        return nullptr;
    auto const* track = dynamic_cast<AVAssetTrack const*>(tracks->objectAtIndex(0).get());
    auto composition = objc::make<AVComposition>();
    composition->m_source = std::move(source);
    // A 240 fps clip is slowed 8 times; a 24 fps clip would give 0.8, raised to 1 so that a clip
    // is never sped up.
    composition->m_slowdown = std::max(1.0, double(track->nominalFrameRate()) / kPlaybackFrameRate);
    return composition;
}

Ref<foundation::NSArray> AVComposition::tracksWithMediaType(std::string const& mediaType)
{
    std::vector<Ref<NSObject>> slowed;
    auto const tracks = m_source->tracksWithMediaType(mediaType);
    for (unsigned long i = 0; i < tracks->count(); ++i) {
        auto const* track = dynamic_cast<AVAssetTrack const*>(tracks->objectAtIndex(i).get());
        // New track objects with the same id, size and transform, and the rate divided by the
        // slowdown; the source's own tracks are left as they are.
        auto facts = AVAssetTrack::Facts { track->naturalSize(), track->preferredTransform(), float(track->nominalFrameRate() / m_slowdown) };
        slowed.push_back(AVAssetTrack::create(track->trackID(), track->mediaType(), facts));
    }
    return foundation::NSArray::create(std::move(slowed));
}

CMTime AVComposition::duration()
{
    auto const length = m_source->duration();
    // An invalid length passes through unscaled.
    if (!length.valid)
        return length;
    // A 10 s clip slowed by 4 lasts 40 s, on a timescale of 600.
    return CMTimeMakeWithSeconds(CMTimeGetSeconds(length) * m_slowdown, 600);
}

}
