#pragma once

// HEIC pictures for the tests, made with libheif's encoder (x265) directly, not through the
// image layer: a picture stored as given, with the rotation and mirror boxes of an EXIF
// orientation, an ICC profile, and its alpha. Read them back with the image layer.

#include "tests/support/test_pictures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testpictures {

struct HEICOptions {
    // 1 to 100.
    int quality { 90 };
    // The EXIF orientation of the stored picture (1 upright), written as the file's rotation and
    // mirror, so that a reader shows it turned upright.
    int orientation { 1 };
    // Written as the picture's colour profile; none when empty.
    std::vector<std::uint8_t> iccProfile;
    // Whether the picture's alpha is kept (an auxiliary alpha picture).
    bool alpha { false };
    // 8, or 10 as deeper photos are stored (each 8-bit sample v stored as v * 4).
    int bitDepth { 8 };
};

std::string heicOf(Picture const&, HEICOptions const& options = {});

// A profile-shaped block of `size` bytes (at least 128): an ICC header naming its size and the
// "acsp" signature, then bytes that vary, so that a lost or reordered piece shows.
std::vector<std::uint8_t> iccProfileOfSize(std::size_t size);

}
