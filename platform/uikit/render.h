#pragma once

// Draws a view tree into an image, as the screen would show it: pending layout first (the screen
// is drawn after a turn's layout pass), then the view at the origin in its
// own bounds coordinates, subviews back to front with their transforms, each view as its
// layer presents it now (ca_layer.h): shadow, background, contents, "drawRect:" content,
// sublayers, subviews, and border and rounded corners on top; hidden and fully transparent
// views and layers are skipped, opacity applies to a layer with what it holds, and
// clipsToBounds clips the sublayers and subviews (content drawn in drawRect: is always clipped
// to the bounds). Image size: the view's bounds size times the scale, rounded up.
// For a PNG: UIImagePNGRepresentation(renderViewToImage(view, scale)). The drawing module draws
// it (drawing_module.h).
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

namespace uikit {

class UIView;

// Null for a null view, one with an empty size, or without the drawing module.
Ref<UIImage> renderViewToImage(UIView* view, CGFloat scale = 1);

}
