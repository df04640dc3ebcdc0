#pragma once

// Short video and sound files for the compression, player, file-facts and photo-library tests,
// written and measured with FFmpeg directly. Pictures are test_pictures.h's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace testsupport {

struct ClipOptions {
    int width { 170 };
    int height { 90 };
    int frameRate { 50 };
    int frames { 100 };
    // A mono sine at 44100 Hz for the clip's length.
    bool audio { true };
    // The display matrix's rotation, counter-clockwise degrees (av_display_rotation_set); 0
    // for none. A phone's portrait video is -90.
    double rotation { 0 };
    // The container's tags ("creation_time": "2024-05-01T10:00:00.000000Z", "title", ...).
    std::map<std::string, std::string> metadata;
    // The muxer: "h264" writes the bare video stream, a film whose length no container gives.
    std::string container { "mp4" };
    // Grey frames of this brightness at (frame, x, y) in place of noise, when set.
    std::function<std::uint8_t(int frame, int x, int y)> luma;
};

// Frames of noise (hard to compress, so encoders meet their bit rate), H.264 in MP4 (or the
// options' container).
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
    // The sound stream's length; 0 without one.
    double audioSeconds { 0 };
    // An MP4's index (its "moov" box) comes before its media ("mdat"), as for streaming.
    bool indexFirst { false };
};

ClipFacts probeClip(std::filesystem::path const& path);

// A mono 440 Hz sine in AAC, in the container of the extension (".m4a"), with the tags.
void writeAudioClip(std::filesystem::path const& path, double seconds, std::map<std::string, std::string> const& metadata = {});

}
