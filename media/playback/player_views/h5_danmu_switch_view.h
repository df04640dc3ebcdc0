#pragma once

// The capsule that switches the scrolling comments on and off: a bordered label with the
// localized word for comments, green while selected and white while not. A tap toggles the
// selection before sending value changed. The capsule keeps the size its text was given when
// made: the text's size plus 20 by 6 points, with half the height as corner radius.
//
// Threading: main thread only.

#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_label.h"

class H5DanmuSwitchView : public uikit::UIControl {
    OBJC_CLASS(H5DanmuSwitchView, uikit::UIControl)
public:
    static constexpr char kTextKey[] = "Barrage";
    static constexpr CGFloat kFontSize = 10;
    static constexpr CGFloat kHorizontalMargin = 20;
    static constexpr CGFloat kVerticalMargin = 6;

    static void defineMethods(objc::ClassBuilder<H5DanmuSwitchView>&);
    static Ref<uikit::UIColor> selectedColor();

    H5DanmuSwitchView() = default;

    Ref<H5DanmuSwitchView> initWithFrame(CGRect frame);

    void setSelected(bool selected) override;
    void clickSwitch();
    Ref<uikit::UILabel> textLabel() const { return m_textLabel; }

    void layoutSubviews() override;

private:
    Ref<uikit::UILabel> m_textLabel;
    CGSize m_textLabelSize {};
};
