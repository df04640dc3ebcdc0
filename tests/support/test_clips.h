#pragma once

// Short video files for the compression and player tests, written and measured with FFmpeg
// directly.

#include <filesystem>
#include <string>

namespace testsupport {

struct ClipOptions {
    int width { 170 };
    int height { 90 };
    int frameRate { 50 };
    int frames { 100 };
    // A mono sine at 44100 Hz for the clip's length.
    bool audio { true };
    // A display matrix turning the picture a quarter, as phones record portrait video.
    bool rotated { false };
};

// Frames of noise (hard to compress, so encoders meet their bit rate), H.264 in MP4.
void writeClip(std::filesystem::path const& path, ClipOptions const&);

struct ClipFacts {
    int width { 0 };
    int height { 0 };
    double frameRate { 0 };
    int frames { 0 };
    double seconds { 0 };
    // The video packets' bits over the video's duration.
    double videoBitRate { 0 };
    std::string videoCodec;
    std::string audioCodec;
    // Degrees of the display matrix; 0 without one.
    double rotation { 0 };
};

ClipFacts probeClip(std::filesystem::path const& path);

}
