#pragma once

// Small media files that tests make themselves: video clips (MPEG-4 in MP4) and audio clips
// (AAC in M4A) through libavformat and libavcodec, and JPEG and PNG images through libjpeg
// (with an EXIF orientation written by libexif) and libpng. Each aborts the test on failure.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace filetest {

struct VideoClipSpec {
    int width { 32 };
    int height { 16 };
    int framesPerSecond { 10 };
    int frames { 25 };
    // The display matrix's rotation, counter-clockwise degrees (av_display_rotation_set); 0 for none.
    double rotation { 0 };
    std::map<std::string, std::string> metadata;
};
void makeVideoClip(std::filesystem::path const&, VideoClipSpec const&);

struct AudioClipSpec {
    double seconds { 1.5 };
    std::map<std::string, std::string> metadata;
};
void makeAudioClip(std::filesystem::path const&, AudioClipSpec const&);

// A grey JPEG of the size; orientation 0 writes no EXIF data at all.
std::vector<std::uint8_t> makeJpeg(int width, int height, int exifOrientation);
std::vector<std::uint8_t> makePng(int width, int height);

}
