#pragma once

// A media file or stream by its URL (AVURLAsset), probed with FFmpeg when first asked: video
// tracks are moving pictures only (a still picture or a text file has none), with their coded
// size, display matrix and frame rate; audio tracks every sound stream; the duration the
// container declares. Local files are read through the file protocol only. Nothing is decoded.
//
// Threading: any thread; an asset probes once, under its lock.

#include "platform/avfoundation/av_asset.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_url.h"

#include <mutex>
#include <optional>
#include <vector>

namespace avfoundation {

// What a probe of a URL found.
struct ProbedMovie {
    std::vector<Ref<AVAssetTrack>> tracks;
    CMTime duration { kCMTimeIndefinite };
};

class AVURLAsset : public AVAsset {
    OBJC_CLASS(AVURLAsset, AVAsset)
public:
    static void defineMethods(objc::ClassBuilder<AVURLAsset>&);
    AVURLAsset() = default;

    // "URLAssetWithURL:options:"; the options are not read.
    static Ref<AVURLAsset> URLAssetWithURLOptions(Ref<foundation::NSURL> url, Ref<foundation::NSDictionary> options);

    Ref<foundation::NSURL> URL() const { return m_url; }
    // Empty when the URL is no media FFmpeg reads.
    Ref<foundation::NSArray> tracksWithMediaType(std::string const& mediaType) override;
    CMTime duration() override;

private:
    ProbedMovie const& probed();

    Ref<foundation::NSURL> m_url;
    std::mutex m_mutex;
    std::optional<ProbedMovie> m_probed;
};

}
