/*
 * Forwards each CGContext call to a class method of CGContextDrawing reached through a
 * NamedClassCall constant. Each wrapper checks for a null context first, so drawing outside a
 * context does nothing. Colours are packed into a CGRect before they cross. Gradients are built
 * here as plain objects holding copied components and locations, and are handed to the module
 * whole. cgContextCalls lists every constant so they can be checked together.
 */
#include "platform/uikit/cg_context.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/named_call.h"
#include "platform/uikit/ui_color.h"

OBJC_DEFINE_CLASS(uikit::CGGradient)

namespace uikit {

namespace {

constexpr char kCGContextDrawing[] = "CGContextDrawing";

// Returns an untyped pointer that CGContextCurrent casts; it takes no context, so it has no null
// check.
constexpr objc::NamedClassCall<void*()> kCurrent { kCGContextDrawing, "currentContext" };
constexpr objc::NamedClassCall<void(void*)> kSave { kCGContextDrawing, "saveGState:" };
constexpr objc::NamedClassCall<void(void*)> kRestore { kCGContextDrawing, "restoreGState:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kClip { kCGContextDrawing, "context:clipToRect:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kSetFill { kCGContextDrawing, "context:setFillRGBA:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kSetStroke { kCGContextDrawing, "context:setStrokeRGBA:" };
constexpr objc::NamedClassCall<void(void*, CGFloat)> kSetLineWidth { kCGContextDrawing, "context:setLineWidth:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kFill { kCGContextDrawing, "context:fillRect:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kClear { kCGContextDrawing, "context:clearRect:" };
constexpr objc::NamedClassCall<void(void*, CGPoint)> kMove { kCGContextDrawing, "context:moveToPoint:" };
constexpr objc::NamedClassCall<void(void*, CGPoint)> kLine { kCGContextDrawing, "context:addLineToPoint:" };
constexpr objc::NamedClassCall<void(void*)> kStroke { kCGContextDrawing, "strokePath:" };
constexpr objc::NamedClassCall<void(void*, Ref<CGGradient>, CGPoint, CGPoint, unsigned)> kGradient { kCGContextDrawing,
    "context:drawLinearGradient:start:end:options:" };

// Colours cross as a rectangle's four numbers: red, green, blue, alpha.
CGRect rgba(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) { return { { red, green }, { blue, alpha } }; }

// Reads the colour through UIColor's accessors, in the same red, green, blue, alpha order as rgba.
CGRect rgbaOf(UIColor const& color) { return rgba(color.red(), color.green(), color.blue(), color.alpha()); }

}

CGGradientRef CGGradientCreateWithColorComponents(CGColorSpaceRef, CGFloat const* components, CGFloat const* locations, std::size_t count)
{
    // No components or no stops gives null; the colour space argument is not read.
    if (!components || count == 0)
        return nullptr;
    auto gradient = objc::make<CGGradient>();
    // Copies four numbers per stop, so components must hold at least count * 4 values, and
    // locations, when given, count values.
    gradient->components.assign(components, components + count * 4);
    for (std::size_t i = 0; i < count; ++i)
        gradient->locations.push_back(locations ? locations[i] : (count == 1 ? 0 : CGFloat(i) / CGFloat(count - 1)));
    return gradient;
}

CGContextRef CGContextCurrent() { return static_cast<CGContextRef>(kCurrent()); }

}

namespace uikit {

void CGContextSaveGState(CGContextRef c)
{
    // Save and restore are passed straight through, so pairing them is up to the caller.
    if (c)
        kSave(c);
}

void CGContextRestoreGState(CGContextRef c)
{
    if (c)
        kRestore(c);
}

void CGContextClipToRect(CGContextRef c, CGRect rect)
{
    if (c)
        kClip(c, rect);
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (c)
        kSetFill(c, rgba(red, green, blue, alpha));
}

void CGContextSetFillColorWithColor(CGContextRef c, UIColor const& color)
{
    if (c)
        kSetFill(c, rgbaOf(color));
}

void CGContextFillRect(CGContextRef c, CGRect rect)
{
    if (c)
        kFill(c, rect);
}

void CGContextClearRect(CGContextRef c, CGRect rect)
{
    if (c)
        kClear(c, rect);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (c)
        kSetStroke(c, rgba(red, green, blue, alpha));
}

void CGContextSetStrokeColorWithColor(CGContextRef c, UIColor const& color)
{
    if (c)
        kSetStroke(c, rgbaOf(color));
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width)
{
    if (c)
        kSetLineWidth(c, width);
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y)
{
    if (c)
        kMove(c, { x, y });
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y)
{
    if (c)
        kLine(c, { x, y });
}

void CGContextStrokePath(CGContextRef c)
{
    if (c)
        kStroke(c);
}

void CGContextDrawLinearGradient(CGContextRef c, CGGradientRef const& gradient, CGPoint start, CGPoint end, unsigned options)
{
    // A null gradient draws nothing, just as a null context does.
    if (c && gradient)
        kGradient(c, gradient, start, end, options);
}

std::vector<objc::NamedCall> cgContextCalls()
{
    // Must name every constant above; a constant left out is skipped by the check against the
    // module's classes.
    return { kCurrent.call(), kSave.call(), kRestore.call(), kClip.call(), kSetFill.call(), kSetStroke.call(), kSetLineWidth.call(), kFill.call(), kClear.call(), kMove.call(), kLine.call(), kStroke.call(),
        kGradient.call() };
}

}
