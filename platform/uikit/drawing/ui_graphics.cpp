/*
 * Keeps a per-thread stack of graphics contexts, whose top entry is the current one. Contexts
 * pushed with UIGraphicsPushContext are borrowed and carry no surface, while bitmap contexts own
 * both their surface and their cairo context. UIGraphicsPopContext pops only a borrowed top entry
 * and endImageContext only an owned one, so each kind has to be ended by its own call, in nesting
 * order.
 */
#include "platform/uikit/drawing/ui_graphics.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/uikit_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace uikit {

namespace {

struct ContextEntry {
    CGContextRef context;
    // Owned bitmap contexts only.
    detail::Surface surface;
    // Pixels per point, passed on to the image made from the surface.
    CGFloat scale { 1 };
};

// The calling thread's.
std::vector<ContextEntry>& contexts()
{
    static thread_local std::vector<ContextEntry> stack;
    return stack;
}

}

CGContextRef UIGraphicsGetCurrentContext()
{
    return contexts().empty() ? nullptr : contexts().back().context;
}

void UIGraphicsPushContext(CGContextRef context)
{
    contexts().push_back({ context, nullptr });
}

void UIGraphicsPopContext()
{
    // A pop over a bitmap context does nothing.
    if (!contexts().empty() && !contexts().back().surface)
        contexts().pop_back();
}

void UIKitDrawing::beginImageContext(CGSize size, bool opaque, CGFloat scale)
{
    // A scale that is zero, negative or NaN starts no context at all.
    if (!(scale > 0))
        return;
    // Sizes round up to whole pixels: 10.2 points at scale 2 is 20.4, giving 21 pixels.
    int const width = static_cast<int>(std::ceil(std::max<CGFloat>(0, size.width) * scale));
    int const height = static_cast<int>(std::ceil(std::max<CGFloat>(0, size.height) * scale));
    // An opaque context starts black.
    detail::Surface surface = detail::filledSurface(width, height, opaque ? 0xFF000000 : 0);
    cairo_t* cr = cairo_create(surface.get());
    // Scaled so that drawing into the context is in points.
    cairo_scale(cr, scale, scale);
    contexts().push_back({ cr, std::move(surface), scale });
}

Ref<UIImage> UIKitDrawing::imageOfCurrentImageContext()
{
    if (contexts().empty() || !contexts().back().surface)
        return nullptr;
    auto const& entry = contexts().back();
    // Takes the bitmap's current contents; the context stays current and can go on drawing.
    return detail::imageFromSurface(entry.surface.get(), entry.scale);
}

void UIKitDrawing::endImageContext()
{
    if (contexts().empty() || !contexts().back().surface)
        return;
    // Destroys the cairo context the entry owns; popping the entry then releases its surface.
    cairo_destroy(contexts().back().context);
    contexts().pop_back();
}

}
