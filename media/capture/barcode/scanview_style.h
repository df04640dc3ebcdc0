#pragma once

// The colours of a scan view's overlay: the corner brackets' and the scan line's; none draws
// red. WXScanviewStyle is the page component's, the same in all.

#include "platform/objc/object.h"
#include "platform/uikit/ui_color.h"

class ScanviewStyle : public NSObject {
    OBJC_CLASS(ScanviewStyle, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ScanviewStyle>&);

    Ref<uikit::UIColor> frameColor() const { return m_frameColor; }
    void setFrameColor(Ref<uikit::UIColor> color) { m_frameColor = std::move(color); }
    Ref<uikit::UIColor> scanbarColor() const { return m_scanbarColor; }
    void setScanbarColor(Ref<uikit::UIColor> color) { m_scanbarColor = std::move(color); }

private:
    Ref<uikit::UIColor> m_frameColor;
    Ref<uikit::UIColor> m_scanbarColor;
};

class WXScanviewStyle : public ScanviewStyle {
    OBJC_CLASS(WXScanviewStyle, ScanviewStyle)
public:
    static void defineMethods(objc::ClassBuilder<WXScanviewStyle>&) { }
};
