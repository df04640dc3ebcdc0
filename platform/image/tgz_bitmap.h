#pragma once

// A decoded picture: 8 bits per channel, rows top to bottom without padding, 3 channels (RGB)
// or 4 (straight RGBA). The operations take their input by value (move it in when it is not
// needed again), resizing also by reference, and change neither the channel count nor the colours beyond what sampling
// needs. Plain values and pure functions, safe from any thread.

#include "platform/foundation/uninitialised_allocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Left unwritten when sized: every maker of a bitmap writes each byte it sizes, and zeroing a
// large picture first would be a whole extra pass over it. Where zeros are meant, they are asked
// for (resize(n, 0), assign(n, 0)).
using TGZPixels = std::vector<std::uint8_t, foundation::UninitialisedAllocator<std::uint8_t>>;

struct TGZBitmap {
    int width { 0 };
    int height { 0 };
    int channels { 3 };
    TGZPixels pixels;

    std::size_t stride() const { return static_cast<std::size_t>(width) * channels; }
    bool hasAlpha() const { return channels == 4; }
};

// Sizes the pixels for width x height x channels, unwritten: the caller writes every byte. A
// large picture asks for the system's huge pages: fresh memory costs most at its first touch, a
// fault for each page, and that touch is the caller's writing.
void TGZAllocatePixels(TGZBitmap&);

// The eight ways a stored picture can lie, numbered as EXIF orientations: the value is the
// orientation of a stored picture that the transform makes upright.
enum class TGZTransform : int {
    identity = 1,
    mirror = 2,
    rotate180 = 3,
    flip = 4,
    transpose = 5,
    rotate90 = 6,   // clockwise
    transverse = 7,
    rotate270 = 8,  // clockwise, a quarter turn to the left
};

// Whether the transform exchanges width and height.
bool TGZTransformSwapsAxes(TGZTransform);
// The source is read where it is; one moved in is moved through by the identity.
TGZBitmap TGZTransformed(TGZBitmap const&, TGZTransform);
TGZBitmap TGZTransformed(TGZBitmap&&, TGZTransform);

// Resampled to the size (each at least 1) with a triangle filter that widens when shrinking,
// so every source pixel counts; colours are weighted by alpha so transparent pixels do not
// bleed into their neighbours. Works row by row: besides the result it holds a few rows. The
// source is read where it is (an image's shared pixels are not copied first); one moved in
// is moved through when the size is its own.
TGZBitmap TGZResized(TGZBitmap const&, int width, int height);
TGZBitmap TGZResized(TGZBitmap&&, int width, int height);

// Four channels: RGB gains an opaque alpha (a new buffer), RGBA is moved through.
TGZBitmap TGZWithAlpha(TGZBitmap);

// The part of the bitmap inside the rectangle, which must lie within it.
TGZBitmap TGZCropped(TGZBitmap const&, int x, int y, int width, int height);
