/*
 * Registers the layer's colour property with the runtime and draws the line as two clipped linear
 * gradients; setting the colour marks the layer for redraw, and drawInContext picks the colour up
 * then.
 */
#include "media/capture/barcode/scanline_layer.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_context.h"

OBJC_DEFINE_CLASS(ScanlineLayer)
OBJC_DEFINE_CLASS(WXScanlineLayer)

using namespace uikit;

void ScanlineLayer::defineMethods(objc::ClassBuilder<ScanlineLayer>& b)
{
    b.property("scanbarColor", &ScanlineLayer::scanbarColor, &ScanlineLayer::setScanbarColor);
}

void ScanlineLayer::setScanbarColor(Ref<UIColor> color)
{
    VX_CHECK_MAIN_THREAD();
    m_scanbarColor = std::move(color);
    setNeedsDisplay();
}

void ScanlineLayer::drawInContext(CGContextRef context)
{
    // Only red, green and blue are read from the colour; its alpha is replaced by the gradients'
    // ramps.
    CGFloat red = 1, green = 0, blue = 0;
    if (m_scanbarColor) {
        red = m_scanbarColor->red();
        green = m_scanbarColor->green();
        blue = m_scanbarColor->blue();
    }
    // Each array holds two RGBA stops, at locations 0 and 1: rising goes from transparent to
    // opaque, and falling goes back.
    CGFloat const rising[] = { red, green, blue, 0, red, green, blue, 1 };
    CGFloat const falling[] = { red, green, blue, 1, red, green, blue, 0 };
    CGFloat const locations[] = { 0, 1 };
    CGRect const area = bounds();
    CGFloat const half = area.size.width / 2;
    CGFloat const middle = area.origin.y + area.size.height / 2;
    CGFloat const left = area.origin.x;

    auto draw = [&](CGFloat const* components, CGFloat from) {
        auto gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, locations, 2);
        CGContextSaveGState(context);
        // The clip keeps each gradient to its own half, and the restore undoes it before the next
        // half. Example: bounds at x 0 with width 200 give a rising half from 0 to 100 and a
        // falling half from 100 to 200, opaque where they meet.
        CGContextClipToRect(context, { { from, area.origin.y }, { half, area.size.height } });
        CGContextDrawLinearGradient(context, gradient, { from, middle }, { from + half, middle }, 0);
        CGContextRestoreGState(context);
    };
    draw(rising, left);
    draw(falling, left + half);
}
