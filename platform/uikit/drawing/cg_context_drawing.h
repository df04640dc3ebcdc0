#pragma once

// The graphics-context calls of platform/uikit/cg_context.h, drawn with cairo: the class
// methods its front reaches by class name. Contexts cross as opaque pointers (the cairo
// context of ui_graphics.h), colours as a rectangle's four numbers (red, green, blue, alpha).
//
// Threading: the calling thread's contexts.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/cg_context.h"

namespace uikit {

class CGContextDrawing : public NSObject {
    OBJC_CLASS(CGContextDrawing, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CGContextDrawing>&);

    static void* currentContext();
    static void saveGState(void* c);
    static void restoreGState(void* c);
    static void clipToRect(void* c, CGRect rect);
    static void fillRect(void* c, CGRect rect, CGRect rgba);
    static void clearRect(void* c, CGRect rect);
    static void moveToPoint(void* c, CGPoint point);
    static void addLineToPoint(void* c, CGPoint point);
    static void strokePath(void* c, CGFloat width, CGRect rgba);
    static void drawLinearGradient(void* c, Ref<CGGradient> gradient, CGPoint start, CGPoint end, unsigned options);
};

}
