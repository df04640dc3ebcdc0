#pragma once

// What an image file tells of itself before it is drawn: its format, its size in points as
// the platform's image reports it (scale 1; EXIF orientations that turn the picture a quarter
// swap width and height) and its orientation. JPEG (size from libjpeg, orientation from its
// EXIF data through libexif), PNG (libpng) and GIF are read; other data is no image.
// Pure functions, safe from any thread.

#include "runtime/net/image_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The platform's image orientations, in its order.
enum UIImageOrientation : int {
    UIImageOrientationUp,
    UIImageOrientationDown,
    UIImageOrientationLeft,
    UIImageOrientationRight,
    UIImageOrientationUpMirrored,
    UIImageOrientationDownMirrored,
    UIImageOrientationLeftMirrored,
    UIImageOrientationRightMirrored,
};

struct TGImageFacts {
    QNImageFormat format { QNImageFormatUndefined };
    double width { 0 };
    double height { 0 };
    UIImageOrientation orientation { UIImageOrientationUp };
};

std::optional<TGImageFacts> TGImageFactsOf(std::span<std::uint8_t const> bytes);

// "up", "down", "left", "right" and "up-mirrored" ... "right-mirrored" (the runtime's
// imageOrientationToString).
std::string_view imageOrientationToString(UIImageOrientation);
