#pragma once

// A film of the camera folder as the camera plays it: each frame of its first video track as
// 8-bit RGBA, shrunk only to fit 1080 x 1920, with the time it is shown from the film's start.
// Pure, safe from any thread.

#include "platform/image/tgz_bitmap.h"

#include <filesystem>
#include <vector>

namespace avfoundation {

struct FilmFrame {
    double seconds { 0 };
    TGZBitmap picture;
};

struct CameraFilm {
    std::vector<FilmFrame> frames;
    // Until the last frame has been shown for one frame's time.
    double length { 0 };
};

// Empty frames when the file holds no video that decodes. Frames are kept up to `maxBytes` of
// pixels: the camera's films are short clips, not whole movies.
CameraFilm readCameraFilm(std::filesystem::path const& file, std::size_t maxBytes);

// Whether the camera plays the file rather than showing it as a picture (.mp4, .mov, .m4v).
bool isCameraFilm(std::filesystem::path const& file);

}
