#pragma once

// An asset's picture as an image request gives it: upright, sized for the request's target
// size and content mode and never enlarged; the whole picture for the maximum size or no
// resizing. A JPEG is decoded at the smallest of the decoder's own scales that still covers
// the size, so a thumbnail of a large photo never decodes all of it. Pure functions, safe from
// any thread.

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/geometry.h"

#include <filesystem>

namespace photos {

// The size of a picture of width x height shown in target (points taken as pixels) by the
// content mode (0 fit, 1 fill), at most its own; the picture's own for a target below zero.
CGSize pictureSizeForTarget(double width, double height, CGSize target, long contentMode);

foundation::ErrorOr<TGZBitmap> assetPicture(std::filesystem::path const& file, CGSize target, long contentMode, bool resize);

}
