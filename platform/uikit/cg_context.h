#pragma once

// The drawing calls that views' drawRect: and layers' drawInContext: make on a graphics context
// (ui_graphics.h): state, rectangle clipping, fills, clearing, stroked paths and linear
// gradients. They reach the drawing module through its front by class name
// (CGContextDrawing, platform/uikit/drawing/cg_context_drawing.h), so code outside the module
// draws without linking cairo; a null context draws nothing.
//
// A gradient is its colour stops in device RGB: four components and one location per stop.
//
// Threading: the calling thread's contexts, as ui_graphics.h.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/drawing/ui_graphics.h"

#include <cstddef>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace uikit {

class UIColor;

// Only device RGB exists here.
enum CGColorSpaceRef : int { kCGColorSpaceDeviceRGB = 1 };
inline CGColorSpaceRef CGColorSpaceCreateDeviceRGB() { return kCGColorSpaceDeviceRGB; }

enum CGGradientDrawingOptions : unsigned {
    kCGGradientDrawsBeforeStartLocation = 1,
    kCGGradientDrawsAfterEndLocation = 2,
};

class CGGradient : public NSObject {
    OBJC_CLASS(CGGradient, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CGGradient>&) { }
    // RGBA per stop.
    std::vector<CGFloat> components;
    std::vector<CGFloat> locations;
};
using CGGradientRef = Ref<CGGradient>;

// `locations` may be null: the stops are spread evenly from 0 to 1. Null for no stops.
CGGradientRef CGGradientCreateWithColorComponents(CGColorSpaceRef space, CGFloat const* components, CGFloat const* locations,
                                                  std::size_t count);

// The context drawRect: draws into; null outside drawing (this one reaches the module too).
CGContextRef CGContextCurrent();

void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
// Narrows the clip to the rectangle, until the state is restored.
void CGContextClipToRect(CGContextRef c, CGRect rect);
void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetFillColorWithColor(CGContextRef c, UIColor const& color);
void CGContextFillRect(CGContextRef c, CGRect rect);
// Makes the rectangle transparent.
void CGContextClearRect(CGContextRef c, CGRect rect);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetStrokeColorWithColor(CGContextRef c, UIColor const& color);
void CGContextSetLineWidth(CGContextRef c, CGFloat width);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
// Strokes the path and clears it.
void CGContextStrokePath(CGContextRef c);
// Fills the clip with the gradient along the line from start to end; past the ends only with
// the options' extensions.
void CGContextDrawLinearGradient(CGContextRef c, CGGradientRef const& gradient, CGPoint start, CGPoint end, unsigned options);

// Every call to the module, for the test that checks them against its classes.
std::vector<objc::NamedCall> cgContextCalls();

}
