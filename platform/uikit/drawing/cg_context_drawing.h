#pragma once

// The graphics-context calls of platform/uikit/cg_context.h, drawn with cairo: the class
// methods its front reaches by class name. Contexts cross as opaque pointers (the cairo
// context of ui_graphics.h), colours as a rectangle's four numbers (red, green, blue, alpha).
// The fill and stroke colours and the line width are kept with the cairo context (its user
// data), saved and restored with its state; a new context starts with black and a width of 1.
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
    static void setFillRGBA(void* c, CGRect rgba);
    static void setStrokeRGBA(void* c, CGRect rgba);
    static void setLineWidth(void* c, CGFloat width);
    static void fillRect(void* c, CGRect rect);
    static void clearRect(void* c, CGRect rect);
    static void moveToPoint(void* c, CGPoint point);
    static void addLineToPoint(void* c, CGPoint point);
    static void strokePath(void* c);
    static void drawLinearGradient(void* c, Ref<CGGradient> gradient, CGPoint start, CGPoint end, unsigned options);
};

}
