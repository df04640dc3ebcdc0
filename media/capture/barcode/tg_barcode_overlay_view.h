#pragma once

// What a scan view shows over its camera picture: everything dimmed but a square scan window
// in the middle, four corner brackets at the window's corners, and the scan line moving up and
// down inside it (scanline_layer.h).
//
// The window's side c is 0.6 of the shorter side, held between 240 and 640 (the shorter side
// itself when that is under 240); it is centred, margins ((W - c) / 2, (H - c) / 2). The window
// is cleared 2 points inside that square and the scan line runs 4 points narrower than c,
// moving by c - 6 over 3 seconds each way. TGWXBarcodeOverlayView is the page component's, the
// same in all.
//
// Threading: main thread only.

#include "media/capture/barcode/scanline_layer.h"
#include "media/capture/barcode/scanview_style.h"
#include "platform/uikit/ui_view.h"

class TGBarcodeOverlayView : public uikit::UIView {
    OBJC_CLASS(TGBarcodeOverlayView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TGBarcodeOverlayView>&);
    static Ref<TGBarcodeOverlayView> overlayWithFrame(CGRect frame);

    TGBarcodeOverlayView();

    // The key of the scan line's animation.
    static constexpr char kScanlineAnimationKey[] = "animation";

    CGFloat getCropSize() const;
    CGPoint getMarginWithCropSize(CGFloat cropSize) const;
    CGPoint getPaddingWithMargin(CGPoint margin) const;
    // The scan window in the overlay's coordinates.
    CGRect cropRect() const { return m_cropRect; }
    Ref<ScanlineLayer> scanLineLayer() const { return m_scanLineLayer; }
    Ref<ScanviewStyle> style() const { return m_style; }
    // Stored only: the front ends ask for layout and display.
    void setStyle(Ref<ScanviewStyle> style) { m_style = std::move(style); }

    void startScanline();
    void stopScanline();

    void setFrame(CGRect frame) override;
    void setBounds(CGRect bounds) override;
    void layoutSubviews() override;
    void drawRect(CGRect dirty) override;

protected:
    // The twin's scan line is its own class.
    explicit TGBarcodeOverlayView(Ref<ScanlineLayer> scanLine);

private:
    void updateCropRect();
    // The scan line's frame at the top of the window.
    CGRect scanlineFrame() const;

    CGRect m_cropRect {};
    Ref<ScanlineLayer> m_scanLineLayer;
    Ref<ScanviewStyle> m_style;
};

class TGWXBarcodeOverlayView : public TGBarcodeOverlayView {
    OBJC_CLASS(TGWXBarcodeOverlayView, TGBarcodeOverlayView)
public:
    static void defineMethods(objc::ClassBuilder<TGWXBarcodeOverlayView>&) { }
    static Ref<TGWXBarcodeOverlayView> overlayWithFrame(CGRect frame);

    TGWXBarcodeOverlayView();
};
