#include "platform/uikit/cg_context.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/named_call.h"
#include "platform/uikit/ui_color.h"

OBJC_DEFINE_CLASS(uikit::CGGradient)

namespace uikit {

namespace {

constexpr char kCGContextDrawing[] = "CGContextDrawing";

constexpr objc::NamedClassCall<void*()> kCurrent { kCGContextDrawing, "currentContext" };
constexpr objc::NamedClassCall<void(void*)> kSave { kCGContextDrawing, "saveGState:" };
constexpr objc::NamedClassCall<void(void*)> kRestore { kCGContextDrawing, "restoreGState:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kClip { kCGContextDrawing, "context:clipToRect:" };
constexpr objc::NamedClassCall<void(void*, CGRect, CGRect)> kFill { kCGContextDrawing, "context:fillRect:rgba:" };
constexpr objc::NamedClassCall<void(void*, CGRect)> kClear { kCGContextDrawing, "context:clearRect:" };
constexpr objc::NamedClassCall<void(void*, CGPoint)> kMove { kCGContextDrawing, "context:moveToPoint:" };
constexpr objc::NamedClassCall<void(void*, CGPoint)> kLine { kCGContextDrawing, "context:addLineToPoint:" };
constexpr objc::NamedClassCall<void(void*, CGFloat, CGRect)> kStroke { kCGContextDrawing, "context:strokeWidth:rgba:" };
constexpr objc::NamedClassCall<void(void*, Ref<CGGradient>, CGPoint, CGPoint, unsigned)> kGradient { kCGContextDrawing,
    "context:drawLinearGradient:start:end:options:" };

// Colours cross as a rectangle's four numbers: red, green, blue, alpha.
CGRect rgba(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) { return { { red, green }, { blue, alpha } }; }

// What the module's context does not keep apart: the fill and stroke colours and the line
// width, applied when a fill or stroke draws, saved and restored with the context's state.
struct PenState {
    CGRect fill { rgba(0, 0, 0, 1) };
    CGRect stroke { rgba(0, 0, 0, 1) };
    CGFloat lineWidth { 1 };
};

struct Pens {
    void* context { nullptr };
    std::vector<PenState> states { PenState {} };
};

// The pens of the context drawn into last; another context starts from the defaults.
Pens& pens(void* c)
{
    thread_local Pens pens;
    if (pens.context != c) {
        pens.context = c;
        pens.states.assign(1, PenState {});
    }
    return pens;
}

PenState& pen(void* c) { return pens(c).states.back(); }

CGRect rgbaOf(UIColor const& color) { return rgba(color.red(), color.green(), color.blue(), color.alpha()); }

}

CGGradientRef CGGradientCreateWithColorComponents(CGColorSpaceRef, CGFloat const* components, CGFloat const* locations, std::size_t count)
{
    if (!components || count == 0)
        return nullptr;
    auto gradient = objc::make<CGGradient>();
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
    if (!c)
        return;
    auto& saved = pens(c).states;
    saved.push_back(saved.back());
    kSave(c);
}

void CGContextRestoreGState(CGContextRef c)
{
    if (!c)
        return;
    if (auto& saved = pens(c).states; saved.size() > 1)
        saved.pop_back();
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
        pen(c).fill = rgba(red, green, blue, alpha);
}

void CGContextSetFillColorWithColor(CGContextRef c, UIColor const& color)
{
    if (c)
        pen(c).fill = rgbaOf(color);
}

void CGContextFillRect(CGContextRef c, CGRect rect)
{
    if (c)
        kFill(c, rect, pen(c).fill);
}

void CGContextClearRect(CGContextRef c, CGRect rect)
{
    if (c)
        kClear(c, rect);
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (c)
        pen(c).stroke = rgba(red, green, blue, alpha);
}

void CGContextSetStrokeColorWithColor(CGContextRef c, UIColor const& color)
{
    if (c)
        pen(c).stroke = rgbaOf(color);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width)
{
    if (c)
        pen(c).lineWidth = width;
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
        kStroke(c, pen(c).lineWidth, pen(c).stroke);
}

void CGContextDrawLinearGradient(CGContextRef c, CGGradientRef const& gradient, CGPoint start, CGPoint end, unsigned options)
{
    if (c && gradient)
        kGradient(c, gradient, start, end, options);
}

std::vector<objc::NamedCall> cgContextCalls()
{
    return { kCurrent.call(), kSave.call(), kRestore.call(), kClip.call(), kFill.call(), kClear.call(), kMove.call(), kLine.call(), kStroke.call(),
        kGradient.call() };
}

}
