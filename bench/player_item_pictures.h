#pragma once

// A player item's pictures of a whole file, unpaced: its picture loader (VideoPictures, the
// movie player's loader underneath) decodes and scales every picture to RGBA at most
// `maxPixels` while the caller takes each as soon as it is there, on a main loop of its own.
// The benchmark and bench/compare's "player-pictures" row (player_pictures) run the same.
// Answers the time of the last picture, or -1 when loading failed.

#include "platform/objc/geometry.h"

#include <string>

double playerItemPictures(std::string const& path, CGSize maxPixels);
