#pragma once

// The indicator's ring, drawn with cairo by the drawing module (cmake/LoadableModules.cmake),
// which the indicator reaches by class name (platform/uikit/drawing_module.h):
// "drawRingInRect:thickness:color:" strokes three quarters of the circle inscribed in the rect,
// `thickness` wide, into the current graphics context.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ui_color.h"

namespace progressview {

class ProgressRingDrawing : public NSObject {
    OBJC_CLASS(ProgressRingDrawing, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ProgressRingDrawing>&);
    static void drawRing(CGRect area, CGFloat thickness, Ref<uikit::UIColor> color);
};

// Makes the ring's drawing class known by name.
void registerDrawingClasses();

}
