#pragma once

// Graphics contexts: the cairo context that views draw into from "drawRect:" (in the view's
// bounds coordinates, in points), and bitmap contexts that make images. Contexts nest; the
// innermost is current. Include <cairo.h> to draw with the context.
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

struct _cairo;

namespace uikit {

using CGContextRef = ::_cairo*;

// Null outside drawing and bitmap contexts.
CGContextRef UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContextRef context);
void UIGraphicsPopContext();

// A transparent (or, with opaque, black) bitmap of size points at scale (0: the main
// screen's), made current until UIGraphicsEndImageContext.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// What the current bitmap context holds; null when the current context is not one.
Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

}
