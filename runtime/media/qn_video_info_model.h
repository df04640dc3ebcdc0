#pragma once

// The runtime's video model: facts of a video file and its compression into an H.264/AAC MP4
// (video_transcoder.h). Sources are local files, given as paths or "file://" URLs.
//
// Compression answers its completion once with
//   {"tempFilePath": the output path, "size": the output's size in bytes}
// or, when it fails, {"error": a diagnostic text}, without "tempFilePath". Settings out of
// range fail too: a bit rate below 1, a frame rate outside 1 to 240, a width or height
// outside 2 to 8192 once truncated and brought down to an even number.
//
// Code outside the media module reaches them by name, through its front (media_module.h), as
// class methods:
//   naturalSizeOfVideo:                    the natural size, zero for none
//   compressVideoWithVideoUrl:outputPath:withBiteRate:withFrameRate:withVideoWidth:withVideoHeight:compressComplete:
//                                          the completion a block taking the answer dictionary
//
// Threading: the static members may be called from any thread. Compression runs on a global
// queue of default priority and calls the completion there.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace foundation {
class NSDictionary;
}

class QNVideoInfoModel : public NSObject {
    OBJC_CLASS(QNVideoInfoModel, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNVideoInfoModel>&);

    using Completion = std::function<void(foundation::Value::Dictionary)>;

    static constexpr std::int64_t kDefaultBitRate = 1500000;
    static constexpr std::int64_t kDefaultFrameRate = 30;
    static constexpr std::int64_t kMaxFrameRate = 240;
    static constexpr int kMaxSide = 8192;

    // Orientation types: how the picture is turned when shown.
    enum OrientationType : long {
        OrientationTypeUpright = 0,
        OrientationTypeUpsideDown = 1,
        OrientationTypeTurnedLeft = 2,
        OrientationTypeTurnedRight = 3,
    };

    // "getVideoInfoByPath:": the facts of a local video file; null without a readable video
    // track. May be called from any thread.
    static Ref<QNVideoInfoModel> getVideoInfoByPath(std::string const& path);

    QNVideoInfoModel() = default;

    // A quarter turn clockwise is TurnedRight (as phones record portrait video), a quarter
    // counter-clockwise TurnedLeft, half a turn UpsideDown; anything else Upright.
    long orientationType() const { return m_orientationType; }
    CGSize naturalSize() const { return m_naturalSize; }

    // The first video track's natural size: its coded picture, before any rotation it is
    // shown with. None for a file without a readable video track.
    static std::optional<CGSize> naturalSizeOfVideo(std::string const& videoUrl);

    // compressVideoWithVideoUrl:outputPath:withBiteRate:withFrameRate:withVideoWidth:
    // withVideoHeight:compressComplete:.
    static void compressVideoWithVideoUrl(std::string const& videoUrl, std::string const& outputPath,
        std::int64_t biteRate, std::int64_t frameRate, double videoWidth, double videoHeight, Completion compressComplete);
    // compressVideoWithVideoUrl:outputPath:compressComplete:: the natural size, the source's
    // frame rate (rounded; 30 when unknown or above 240) and kDefaultBitRate.
    static void compressVideoWithVideoUrl(std::string const& videoUrl, std::string const& outputPath,
        Completion compressComplete);

private:
    long m_orientationType { OrientationTypeUpright };
    CGSize m_naturalSize {};
};

// The file facts of getAudioInfo: and getVideoInfo: (media_facts.h) for code outside the media
// module (media_module.h): the class method "factsOfMediaAtPath:" answers the facts' dictionary, or the NSError
// of a file that cannot be read.
class QNMediaFactsReader : public NSObject {
    OBJC_CLASS(QNMediaFactsReader, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNMediaFactsReader>&);
    static Ref<NSObject> factsOfMediaAtPath(std::string path);
};
