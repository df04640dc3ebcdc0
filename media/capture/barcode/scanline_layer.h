#pragma once

// The glowing line that moves up and down a scan window: two horizontal gradients along its
// middle, each over half its width, from the colour at alpha 0 to alpha 1 on the left half and
// back on the right; red without a colour. WXScanlineLayer is the page component's, the same in
// all.
//
// Threading: main thread only.

#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_color.h"

class ScanlineLayer : public uikit::CALayer {
    OBJC_CLASS(ScanlineLayer, uikit::CALayer)
public:
    static void defineMethods(objc::ClassBuilder<ScanlineLayer>&);

    Ref<uikit::UIColor> scanbarColor() const { return m_scanbarColor; }
    // Redraws the line.
    void setScanbarColor(Ref<uikit::UIColor> color);

    void drawInContext(uikit::CGContextRef context) override;

private:
    Ref<uikit::UIColor> m_scanbarColor;
};

class WXScanlineLayer : public ScanlineLayer {
    OBJC_CLASS(WXScanlineLayer, ScanlineLayer)
public:
    static void defineMethods(objc::ClassBuilder<WXScanlineLayer>&) { }
};
