#pragma once

// GIFs whose frames are known, written with giflib directly (not through the image layer): each
// frame's rectangle, palette indexes, own palette, disposal, transparency, interlacing and delay
// as given, for the decoding tests and the benchmarks.

#include "tests/support/test_pictures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testpictures {

struct GifFrame {
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    // width * height palette indexes, rows top to bottom.
    std::vector<std::uint8_t> indexes;
    // The frame's own palette; empty for the file's.
    std::vector<Colour> palette;
    // 0 unspecified, 1 keep, 2 background, 3 previous.
    int disposal { 0 };
    int transparentIndex { -1 };
    int delayCentiseconds { 10 };
    bool interlaced { false };
    // Without one the frame has no delay, disposal or transparency.
    bool control { true };
};

struct Gif {
    int width { 0 };
    int height { 0 };
    // The file's palette (padded to a power of two when written).
    std::vector<Colour> palette;
    std::vector<GifFrame> frames;
};

// A frame covering the rectangle with one palette index.
GifFrame filledFrame(int left, int top, int width, int height, std::uint8_t index);
// `count` frames of the whole screen, frame i filled with index i % 4 of red, green, blue, white,
// each with the delay given.
Gif filledFrames(int count, int width, int height, int delayCentiseconds);
// `count` frames of the whole screen of 256 colours: diagonal bands that slide under a disc that
// moves, so each frame differs from the one before and compresses as drawn pictures do.
Gif movingPattern(int count, int width, int height);

std::string gifOf(Gif const&);

}
