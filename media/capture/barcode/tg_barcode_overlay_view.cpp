/*
 * Draws and sizes the scan overlay. Every geometry query starts from getCropSize, which clamps 0.6
 * of the bounds' shorter side into a square. Margins centre that square, and padding moves 2
 * points further in. setFrame, setBounds and layoutSubviews recompute the stored crop rect from
 * the current bounds. drawRect dims the dirty area, clears the window and strokes four corner
 * brackets. startScanline places the scan line layer at the window's top and animates it down and
 * back, and stopScanline removes its animations. The WX twin differs only in the scan line layer
 * it is built with.
 */
#include "media/capture/barcode/tg_barcode_overlay_view.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ca_animation.h"
#include "platform/uikit/cg_context.h"
#include "platform/uikit/cg_geometry.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TGBarcodeOverlayView)
OBJC_DEFINE_CLASS(TGWXBarcodeOverlayView)

using namespace uikit;

namespace {

// Single-precision constants, as the product is taken with them.
constexpr double kCropShare = static_cast<double>(0.6f);
// Each bracket arm is 0.1 of the crop side, e.g. 24 points for c = 240.
constexpr double kBracketShare = static_cast<double>(0.1f);
constexpr CGFloat kMinCrop = 240;
constexpr CGFloat kMaxCrop = 640;
constexpr CGFloat kInset = 2;
constexpr CGFloat kBracketWidth = 4;
constexpr CGFloat kScanlineHeight = 4;
constexpr double kScanlineSeconds = 3;
// Each repeat is a 6-second down-and-back pass because of autoreverse, so 1e8 repeats outlast any
// scan. stopScanline removes the animation rather than letting it end.
constexpr float kScanlineRepeats = 100000000;
// Alpha of the black laid over everything outside the window.
constexpr CGFloat kDimAlpha = 0.6;

}

void TGBarcodeOverlayView::defineMethods(objc::ClassBuilder<TGBarcodeOverlayView>& b)
{
    b.method("getCropSize", &TGBarcodeOverlayView::getCropSize);
    b.method("getMarginWithCropSize:", &TGBarcodeOverlayView::getMarginWithCropSize);
    b.method("getPaddingWithMargin:", &TGBarcodeOverlayView::getPaddingWithMargin);
    b.method("cropRect", &TGBarcodeOverlayView::cropRect);
    b.method("startScanline", &TGBarcodeOverlayView::startScanline);
    b.method("stopScanline", &TGBarcodeOverlayView::stopScanline);
    b.property("style", &TGBarcodeOverlayView::style, &TGBarcodeOverlayView::setStyle);
}

// setFrame goes through the override, so the crop rect is valid as soon as this returns.
Ref<TGBarcodeOverlayView> TGBarcodeOverlayView::overlayWithFrame(CGRect frame)
{
    auto overlay = objc::make<TGBarcodeOverlayView>();
    overlay->setFrame(frame);
    return overlay;
}

// Builds the plain scan line layer; the WX twin passes its own layer to the protected constructor.
TGBarcodeOverlayView::TGBarcodeOverlayView() : TGBarcodeOverlayView(objc::make<ScanlineLayer>()) { }

TGBarcodeOverlayView::TGBarcodeOverlayView(Ref<ScanlineLayer> scanLine)
    : m_scanLineLayer(std::move(scanLine))
    , m_style(objc::make<ScanviewStyle>())
{
    // A clear background means only what drawRect paints dims the camera picture.
    setBackgroundColor(UIColor::clearColor());
    // The window it clears shows the camera picture.
    setOpaque(false);
}

// Examples: 375x667 gives side 375 and 225, clamped up to 240. 1200x800 gives 480. 1200x1200 gives
// 720, clamped down to 640. 200x300 gives 120, and since the side is under 240 the window is the
// whole 200-point side. Empty bounds give 0.
CGFloat TGBarcodeOverlayView::getCropSize() const
{
    VX_CHECK_MAIN_THREAD();
    CGSize const size = bounds().size;
    CGFloat const side = std::min(size.width, size.height);
    CGFloat const crop = side * kCropShare;
    if (crop > kMaxCrop)
        return kMaxCrop;
    if (crop < kMinCrop)
        return side < kMinCrop ? side : kMinCrop;
    return crop;
}

// getCropSize never exceeds the shorter side, so both margins are zero or more. For example,
// 375x667 with c = 240 gives (67.5, 213.5).
CGPoint TGBarcodeOverlayView::getMarginWithCropSize(CGFloat cropSize) const
{
    VX_CHECK_MAIN_THREAD();
    CGSize const size = bounds().size;
    return { (size.width - cropSize) / 2, (size.height - cropSize) / 2 };
}

CGPoint TGBarcodeOverlayView::getPaddingWithMargin(CGPoint margin) const
{
    VX_CHECK_MAIN_THREAD();
    return { margin.x + kInset, margin.y + kInset };
}

// Stores the full c-square at the margins, not the window inset by 2 points that drawRect clears.
void TGBarcodeOverlayView::updateCropRect()
{
    CGFloat const crop = getCropSize();
    CGPoint const margin = getMarginWithCropSize(crop);
    m_cropRect = { margin, { crop, crop } };
}

// For 375x667 this is origin (69.5, 215.5), size 236x4.
CGRect TGBarcodeOverlayView::scanlineFrame() const
{
    CGFloat const crop = getCropSize();
    CGPoint const padding = getPaddingWithMargin(getMarginWithCropSize(crop));
    return { padding, { crop - 2 * kInset, kScanlineHeight } };
}

void TGBarcodeOverlayView::setFrame(CGRect frame)
{
    VX_CHECK_MAIN_THREAD();
    // The base setter runs first so that bounds() already has the new size when the crop rect is
    // recomputed.
    UIView::setFrame(frame);
    updateCropRect();
    setNeedsDisplay();
}

void TGBarcodeOverlayView::setBounds(CGRect bounds)
{
    UIView::setBounds(bounds);
    updateCropRect();
    setNeedsDisplay();
}

// setStyle only stores the style, so the scan bar colour is pushed to the layer here. A missing
// style gives it a null colour.
void TGBarcodeOverlayView::layoutSubviews()
{
    VX_CHECK_MAIN_THREAD();
    updateCropRect();
    m_scanLineLayer->setFrame(scanlineFrame());
    m_scanLineLayer->setScanbarColor(m_style ? m_style->scanbarColor() : nullptr);
}

void TGBarcodeOverlayView::drawRect(CGRect dirty)
{
    CGContextRef c = CGContextCurrent();
    if (!c)
        return;
    CGSize const size = bounds().size;
    CGFloat const crop = getCropSize();
    CGPoint const margin = getMarginWithCropSize(crop);
    CGFloat const mx = margin.x, my = margin.y, w = size.width, h = size.height;

    CGContextSetRGBFillColor(c, 0, 0, 0, kDimAlpha);
    // Only the dirty rect is dimmed and only its part inside the window is cleared, so a partial
    // redraw matches a full one.
    CGContextFillRect(c, dirty);
    CGRect const window = CGRectIntersection(dirty, { { mx + kInset, my + kInset }, { crop - 2 * kInset, crop - 2 * kInset } });
    if (!CGRectIsEmpty(window))
        CGContextClearRect(c, window);

    CGContextSetLineWidth(c, kBracketWidth);
    // Falls back to opaque red when there is no style or the style has no frame colour.
    if (auto color = m_style ? m_style->frameColor() : nullptr)
        CGContextSetStrokeColorWithColor(c, *color);
    else
        CGContextSetRGBStrokeColor(c, 1, 0, 0, 1);
    CGFloat const arm = crop * kBracketShare;
    auto bracket = [&](CGPoint a, CGPoint corner, CGPoint b) {
        CGContextMoveToPoint(c, a.x, a.y);
        CGContextAddLineToPoint(c, corner.x, corner.y);
        CGContextAddLineToPoint(c, b.x, b.y);
        CGContextStrokePath(c);
    };
    // Top-left, top-right, bottom-left and bottom-right. The right and bottom brackets mirror the
    // left and top ones through w - mx and h - my.
    bracket({ mx + kInset, my + arm }, { mx + kInset, my + kInset }, { mx + arm, my + kInset });
    bracket({ w - mx - arm, my + kInset }, { w - mx - kInset, my + kInset }, { w - mx - kInset, my + arm });
    bracket({ mx + kInset, h - my - arm }, { mx + kInset, h - my - kInset }, { mx + arm, h - my - kInset });
    bracket({ w - mx - arm, h - my - kInset }, { w - mx - kInset, h - my - kInset }, { w - mx - kInset, h - my - arm });
}

void TGBarcodeOverlayView::startScanline()
{
    VX_CHECK_MAIN_THREAD();
    // The frame is taken from the current bounds. The travel below is fixed when the animation is
    // made, so a later resize changes it only when startScanline runs again.
    m_scanLineLayer->setFrame(scanlineFrame());
    auto animation = CABasicAnimation::animationWithKeyPath("transform.translation.y");
    animation->setFromValue(foundation::NSNumber::numberWithFloat(0));
    // For c = 240 the line's top moves 234 points down before reversing.
    animation->setToValue(foundation::NSNumber::numberWithFloat(static_cast<float>(getCropSize() - 6)));
    animation->setDuration(kScanlineSeconds);
    animation->setAutoreverses(true);
    animation->setRepeatCount(kScanlineRepeats);
    // Index 0 puts the line below any other sublayer. A second call moves the same layer, and the
    // same key replaces the earlier animation.
    layer()->insertSublayerAtIndex(m_scanLineLayer, 0);
    m_scanLineLayer->addAnimationForKey(animation, kScanlineAnimationKey);
}

void TGBarcodeOverlayView::stopScanline()
{
    VX_CHECK_MAIN_THREAD();
    // The layer stays inserted and returns to its frame at the top of the window.
    m_scanLineLayer->removeAllAnimations();
}

Ref<TGWXBarcodeOverlayView> TGWXBarcodeOverlayView::overlayWithFrame(CGRect frame)
{
    auto overlay = objc::make<TGWXBarcodeOverlayView>();
    overlay->setFrame(frame);
    return overlay;
}

TGWXBarcodeOverlayView::TGWXBarcodeOverlayView() : TGBarcodeOverlayView(objc::make<WXScanlineLayer>()) { }
