#pragma once

// Re-encoding of a video file into an MP4 over FFmpeg: the best video stream becomes H.264
// (libx264, yuv420p) at the given size, constant frame rate (source frames are repeated or
// dropped to fill each frame's time) and average bit rate; the first audio stream, when there
// is one, becomes AAC at its own sample rate, in mono or stereo. The video's display matrix
// (its rotation) is kept. The file is prepared for streaming (index first) unless asked not to.
// A stretch above 1 slows the movie down: its pictures' times and its sound's tempo (pitch kept)
// through libavfilter. A failure, or a cancel seen between packets, removes what was written.
//
// Pure functions over files; safe from any thread, each call on its own files.

#include "platform/foundation/error.h"
#include "platform/objc/geometry.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace ffmpeg {

inline constexpr char kVideoTranscodeErrorDomain[] = "QNVideoTranscodeErrorDomain";
inline constexpr std::int64_t kVideoTranscodeCancelled = -1;

struct VideoTranscodeSettings {
    std::int64_t bitRate { 0 };
    int frameRate { 0 };
    // Even, at least 2.
    int width { 0 };
    int height { 0 };
    // The output lasts this many times the source.
    double stretch { 1 };
    bool indexFirst { true };
    // Read between packets; set from another thread to stop.
    std::atomic<bool> const* cancelled { nullptr };
};

struct VideoTrackFacts {
    // The coded picture's size, before any rotation it is shown with.
    CGSize naturalSize;
    // Frames per second as the container gives them; 0 when unknown.
    double frameRate { 0 };
    // Clockwise degrees the picture is turned when shown (its display matrix), 0 to 359.
    double rotation { 0 };
};

// Of the file's first video stream; none without one.
std::optional<VideoTrackFacts> videoTrackFacts(std::string const& path);

foundation::ErrorOr<void> transcodeVideo(std::string const& inputPath, std::string const& outputPath,
    VideoTranscodeSettings const&);

}
