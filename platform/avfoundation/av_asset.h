#pragma once

// What every movie is to AVFoundation (AVAsset): its tracks (AVAssetTrack) and its length. A
// file by its URL is an AVURLAsset (av_url_asset.h); a slowed-down library video an
// AVComposition (av_composition.h).
//
// Threading: any thread; tracks are immutable.

#include "platform/avfoundation/cm_time.h"
#include "platform/foundation/ns_array.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <string>

namespace avfoundation {

struct AVAssetTrackFacts {
    // The coded picture, before any turn it is shown with; zero for sound.
    CGSize naturalSize {};
    // The display matrix's 2 x 3 part (identity without one).
    CGAffineTransform preferredTransform {};
    // Frames per second; 0 for sound.
    float nominalFrameRate { 0 };
};

class AVAssetTrack : public NSObject {
    OBJC_CLASS(AVAssetTrack, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVAssetTrack>&);
    AVAssetTrack() = default;

    using Facts = AVAssetTrackFacts;
    static Ref<AVAssetTrack> create(int trackID, std::string mediaType, Facts facts = {});

    int trackID() const { return m_trackID; }
    std::string const& mediaType() const { return m_mediaType; }
    CGSize naturalSize() const { return m_facts.naturalSize; }
    CGAffineTransform preferredTransform() const { return m_facts.preferredTransform; }
    float nominalFrameRate() const { return m_facts.nominalFrameRate; }

private:
    int m_trackID { 0 };
    std::string m_mediaType;
    Facts m_facts;
};

class AVAsset : public NSObject {
    OBJC_CLASS(AVAsset, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVAsset>&);
    AVAsset() = default;

    // "tracksWithMediaType:" (AVMediaTypeVideo, AVMediaTypeAudio).
    virtual Ref<foundation::NSArray> tracksWithMediaType(std::string const& /* mediaType */) { return foundation::NSArray::create({}); }
    // Indefinite when unknown. (C++ only: the object runtime carries no CMTime.)
    virtual CMTime duration() { return kCMTimeIndefinite; }
};

}
