#pragma once

// The picture an image-file scan decodes: the upright photo resampled to the scan size
// (bilinear, pixel centres aligned; colours weighted by alpha so transparent pixels do not
// bleed), written straight as four channels. Near-identity sizes are the case it is for: one
// pass over the photo, no surface to copy it into and out of. Pure function, any thread.

#include "media/capture/barcode/luminance_picture.h"
#include "platform/image/tgz_bitmap.h"

#include <optional>

namespace media::barcode {

// Four channels (RGBA, opaque for a three-channel source) at width x height, each at least 1.
TGZBitmap redrawnForScan(TGZBitmap const& upright, int width, int height);

// The luminance of that picture (luminance_picture.h) without making it, the same byte for
// byte, for an opaque photo: a third of the rows to keep and no four-channel buffer to fill.
// Nothing when a pixel it samples is not opaque (the redraw's alpha weighting then matters).
std::optional<LuminancePicture> opaqueLuminanceForScan(TGZBitmap const& upright, int width, int height);

}
