#pragma once

// The picture a camera frame gives the decoder: the frame turned by the rotation and cut to the
// scan window (scan_crop.h). A quarter turn cuts the window's part out of the frame first and
// turns only that, which gives the same pixels as turning the whole frame and cutting after;
// other angles turn the whole frame (createRotatedImage). None when nothing of the window lies
// in the frame. Pure: safe from any thread.

#include "platform/avfoundation/cm_sample_buffer.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

namespace uikit {
class CGImage;
}

namespace media::barcode {

Ref<uikit::CGImage> scanWindowPicture(avfoundation::CVPixelBuffer const& frame, double rotation, CGRect scanRect, CGSize layerSize);

}
