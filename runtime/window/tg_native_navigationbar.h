#pragma once

// A title bar that a page draws: a drawn view across the top of its frame (the width of the
// frame, 44 points high unless the styles say otherwise) with a title ("titleText",
// "titleColor", "titleSize") over its drawing.
//
// Threading: main thread only.

#include "platform/uikit/ui_label.h"
#include "runtime/window/tg_native_view.h"

class TGNativeNavigationbar : public TGNativeView {
    OBJC_CLASS(TGNativeNavigationbar, TGNativeView)
public:
    static constexpr CGFloat kDefaultHeight = 44;
    static void defineMethods(objc::ClassBuilder<TGNativeNavigationbar>&);

    TGNativeNavigationbar();
    void setOptions(Dictionary options) override;
    void layoutSubviews() override;
    Ref<uikit::UILabel> titleLabel() const { return m_title; }

private:
    Ref<uikit::UILabel> m_title;
};
