#pragma once

// A camera roll for the grid benchmarks: `count` photos of 12 megapixels (4032 x 3024), one
// JPEG at 0.9 (photo_pixels.h) under every name IMG_0000.jpg, IMG_0001.jpg, ... in `folder`,
// hard links of the first (a grid reads each file once; the page cache holds them all the same).

#include <filesystem>

void writePhotoFolder(std::filesystem::path const& folder, int count);
