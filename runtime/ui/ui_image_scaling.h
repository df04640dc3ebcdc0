#pragma once

// The runtime's image category operation "scaleToSize:size:": the image drawn into a bitmap
// context of the target size (points, scale 1); an upright image of scale 1 already of that
// size is answered as it is. Null without an image or when the drawing module is not there to
// draw.
//
// "adjustOrientation": an upright copy of a camera or library image at its scale; an upright one
// is answered as it is. Null without an image.
//
// Threading: any thread (image contexts are per thread).

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

namespace uikit {
class UIImage;
}

namespace runtime {

Ref<uikit::UIImage> scaleToSize(uikit::UIImage const* image, CGSize size);
Ref<uikit::UIImage> adjustOrientation(uikit::UIImage const* image);

}
