#pragma once

// "createRotatedImage:degrees:": the picture turned clockwise by degrees into the bounding box
// of the turned rectangle. 0 gives the same picture; quarter turns are exact (TGZTransformed);
// other angles sample the nearest source pixel (no antialiasing, no interpolation), leaving
// the box's corners transparent. Pure: safe from any thread.

#include "platform/objc/object.h"

namespace uikit {
class CGImage;
}

namespace media::barcode {

Ref<uikit::CGImage> createRotatedImage(uikit::CGImage* image, float degrees);

}
