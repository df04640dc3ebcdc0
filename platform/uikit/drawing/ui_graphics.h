#pragma once

// Graphics contexts inside the drawing module: the cairo context that views draw into from
// "drawRect:" (in the view's bounds coordinates, in points), and the bitmap contexts that make
// images (begun through ui_graphics_image_context.h). Contexts nest; the innermost is current.
// Include <cairo.h> to draw with the context.
//
// Threading: each thread has its own contexts.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_graphics_image_context.h"

struct _cairo;

namespace uikit {

using CGContextRef = ::_cairo*;

// Null outside drawing and bitmap contexts.
CGContextRef UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContextRef context);
void UIGraphicsPopContext();

}
