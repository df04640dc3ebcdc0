#pragma once

// A library video as the photo library composes it (AVComposition): a slow-motion clip is its
// file played slower by its frame rate over 30 (a 120-frame-per-second clip four times), its
// pictures and sound stretched alike when it is rendered (av_asset_export_session.h). Its
// tracks are the file's with the frame rate slowed by the same factor; its duration is the
// file's times the factor.
//
// Threading: any thread; immutable once made.

#include "platform/avfoundation/av_url_asset.h"

namespace avfoundation {

class AVComposition : public AVAsset {
    OBJC_CLASS(AVComposition, AVAsset)
public:
    static void defineMethods(objc::ClassBuilder<AVComposition>&);
    AVComposition() = default;

    // The frame rate a slow-motion clip is played at.
    static constexpr double kPlaybackFrameRate = 30;

    // The file slowed by its video track's frame rate over kPlaybackFrameRate, at least 1;
    // null for a file without a video track.
    static Ref<AVComposition> slowMotionOfFile(Ref<foundation::NSURL> url);

    Ref<foundation::NSArray> tracksWithMediaType(std::string const& mediaType) override;
    CMTime duration() override;

    // What it is made of (the renderer's).
    Ref<AVURLAsset> source() const { return m_source; }
    double slowdown() const { return m_slowdown; }

private:
    Ref<AVURLAsset> m_source;
    double m_slowdown { 1 };
};

}
