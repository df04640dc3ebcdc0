#pragma once

// Bitmap contexts that make images: begin one, draw into it (UIImage's drawInRect:, or cairo
// inside the drawing module: drawing/ui_graphics.h), take its image, end it. Each thread has
// its own stack of contexts, the innermost current, so a queue redraws beside the main thread
// and neither sees the other's. The drawing module holds them (drawing_module.h); without it
// nothing begins and no image comes out.
//
// Threading: any thread; a context belongs to the thread that began it.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

namespace uikit {

// A transparent (or, with opaque, black) bitmap of size points at scale (0: the main
// screen's), made current until UIGraphicsEndImageContext.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// What the current bitmap context holds; null when the current context is not one.
Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

}
