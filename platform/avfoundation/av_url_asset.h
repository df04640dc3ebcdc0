#pragma once

// A media file or stream by its URL (AVURLAsset) and its tracks (AVAssetTrack), probed with
// FFmpeg when first asked: video tracks are moving pictures only (a still picture or a text
// file has none), audio tracks every sound stream. Local files are read through the file
// protocol only. Nothing is decoded.
//
// Threading: any thread; an asset probes once, under its lock.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/object.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace avfoundation {

class AVAssetTrack : public NSObject {
    OBJC_CLASS(AVAssetTrack, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVAssetTrack>&);
    AVAssetTrack() = default;

    static Ref<AVAssetTrack> create(int trackID, std::string mediaType);
    int trackID() const { return m_trackID; }
    std::string const& mediaType() const { return m_mediaType; }

private:
    int m_trackID { 0 };
    std::string m_mediaType;
};

class AVURLAsset : public NSObject {
    OBJC_CLASS(AVURLAsset, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVURLAsset>&);
    AVURLAsset() = default;

    // "URLAssetWithURL:options:"; the options are not read.
    static Ref<AVURLAsset> URLAssetWithURLOptions(Ref<foundation::NSURL> url, Ref<foundation::NSDictionary> options);

    Ref<foundation::NSURL> URL() const { return m_url; }
    // "tracksWithMediaType:" (AVMediaTypeVideo, AVMediaTypeAudio); empty when the URL is no
    // media FFmpeg reads.
    Ref<foundation::NSArray> tracksWithMediaType(std::string const& mediaType);

private:
    std::vector<Ref<AVAssetTrack>> const& tracks();

    Ref<foundation::NSURL> m_url;
    std::mutex m_mutex;
    std::optional<std::vector<Ref<AVAssetTrack>>> m_tracks;
};

}
