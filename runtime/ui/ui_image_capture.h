#pragma once

// The runtime's two image operations: a picture of part of a view as the screen shows it, and
// whether a region of a picture is blank.
//
// Web content: a page's pixels reach its web view only when the page engine is asked for them,
// so screenshot() first runs the preparation that the runtime installs at start (every live web
// engine refreshes its snapshot); without one the views are drawn as they are.
//
// Regions of checkImageIsPureWhite: 0 the top third of the rows, 1 the bottom third, 2 the
// centre (the middle third of the rows and of the columns), 3 (or any other code) the whole
// image. A pixel counts as white when it looks white over a white page: fully transparent, or
// red, green and blue all at their maximum. An image without pixels is pure white.
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <functional>

namespace uikit {
class UIImage;
class UIView;
}

namespace runtime {

// An image of clipRect (the view's points) of view at the screen's scale, pixels of web content included; null when nothing is captured.
Ref<uikit::UIImage> screenshot(uikit::UIView* view, CGRect clipRect);
// Whether the region that option names (0-3; 3 when none is named) of image is pure white.
bool checkImageIsPureWhite(uikit::UIImage const* image, int option);

// Installed once by the runtime's class registration; runs before each screenshot.
void setScreenshotPreparation(std::function<void()> prepare);

}
