#pragma once

// The pixels of a photo-like picture for the image benchmarks: smooth gradients with grain, as
// a photo has, so encoders work as hard as on a real one. Straight RGBA, opaque.

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> photoPixels(int width, int height);
