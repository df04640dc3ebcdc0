#pragma once

// The editor's picture operations, through the image layer. Each answers null when its input is
// missing or its result would pass the image layer's pixel cap (image::kMaxPixels), so a huge
// crop or scale fails instead of allocating. Pure functions, safe from any thread.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

namespace photoeditor {

// The largest size inside `bounds` with the aspect of `size` (each side at least 1 when
// both are positive); a zero size for an empty input.
CGSize PEScaleSizeToFit(CGSize size, CGSize bounds);

// Whether a picture of width x height pixels stays within the cap.
bool PEFitsPixelCap(long long width, long long height);

// The upright picture turned by a multiple of 90 degrees (positive: clockwise, as a rotation shows on screen).
Ref<uikit::UIImage> PETurnedImage(Ref<uikit::UIImage> image, int degrees);
// The pixels inside the rectangle (clamped to the picture).
Ref<uikit::UIImage> PECroppedImage(Ref<uikit::UIImage> image, CGRect pixels);
// Resampled to width x height pixels.
Ref<uikit::UIImage> PEScaledImage(Ref<uikit::UIImage> image, long long width, long long height);
// The picture in tiles of block x block pixels, each of its pixels' average colour (the last
// row and column of tiles may be narrower): what a mosaic edit paints.
Ref<uikit::UIImage> PEMosaicImage(Ref<uikit::UIImage> image, int block);

}
