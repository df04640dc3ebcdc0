#pragma once

// A picture's luminance, one byte a pixel, made once per picture and read by the barcode
// reader, the binarizer and the QR detector alike, so none of them converts the colour
// pixels again. Pure: safe from any thread.

#include "media/capture/barcode/barcode_decoder.h"
#include "platform/image/tgz_bitmap.h"


namespace uikit {
class CGImage;
}

namespace media::barcode {

struct LuminancePicture {
    int width { 0 };
    int height { 0 };
    TGZPixels pixels; // width * height, rows without padding

    bool empty() const { return width <= 0 || height <= 0; }
};

// Integer weights of ITU-R BT.601 (0.299, 0.587, 0.114); an empty picture for no pixels.
LuminancePicture luminanceOf(PixelsView pixels);

// Dark for light, for symbols printed light on dark.
void invert(LuminancePicture& picture);

// An opaque grey picture of it (the luminance debug layer's contents).
Ref<uikit::CGImage> imageOfLuminance(LuminancePicture const& picture);

}
