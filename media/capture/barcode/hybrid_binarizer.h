#pragma once

// The black-and-white picture of a luminance picture, thresholded block by block as the
// barcode reader's local-average (hybrid) binarizer does: each 8 x 8 block's black point is
// its mean, or, for a block of little contrast (a range of 24 or less), half its darkest value
// unless its neighbours above and to the left say darker; each block is then cut at the mean
// black point of the 5 x 5 blocks around it. Picked-up noise of an even surface so turns white
// rather than into speckles. A picture under 40 pixels a side is cut at its mean.
//
// The reader keeps its own binarizer to itself, so the QR detector and the binary debug layer
// get theirs from here. Pure: safe from any thread.

#include "media/capture/barcode/luminance_picture.h"

namespace media::barcode {

// 0 for black, 255 for white, the size of the luminance picture.
LuminancePicture binaryPictureOf(LuminancePicture const& luminance);

}
