#pragma once

// A control with an image and a title per control state. A state without an image or title
// of its own shows the normal state's. The current ones are shown by two subviews made when
// first needed, `imageView` and `titleLabel` (whose font is the title's: the system font of 15
// points unless set), laid out as the platform lays them: image then title side by side,
// centred vertically and placed across the width by contentHorizontalAlignment, each moved by
// its edge insets. A title without a colour for its state is the normal state's colour, else
// white on a custom button and the tint colour on a system one. Images are drawn as they are.
//
// Threading: main thread only.

#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"

#include <map>
#include <string>

namespace uikit {

enum UIButtonType : NSInteger {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
};

class UIButton : public UIControl {
    OBJC_CLASS(UIButton, UIControl)
public:
    static void defineMethods(objc::ClassBuilder<UIButton>&);
    static Ref<UIButton> buttonWithType(NSInteger type);

    UIButton() = default;

    NSInteger buttonType() const { return m_buttonType; }
    // "setImage:forState:".
    void setImage(Ref<UIImage> image, NSUInteger state);
    Ref<UIImage> imageForState(NSUInteger state) const;
    Ref<UIImage> currentImage() const { return imageForState(state()); }
    Ref<UIColor> tintColor() const { return m_tintColor; }
    void setTintColor(Ref<UIColor> color);

    // "setTitle:forState:"; an empty title removes the state's own.
    void setTitle(std::string title, NSUInteger state);
    std::string titleForState(NSUInteger state) const;
    std::string currentTitle() const { return titleForState(state()); }
    // "setTitleColor:forState:"; null removes the state's own.
    void setTitleColor(Ref<UIColor> color, NSUInteger state);
    Ref<UIColor> titleColorForState(NSUInteger state) const;
    Ref<UIColor> currentTitleColor() const { return titleColorForState(state()); }
    Ref<UILabel> titleLabel();
    Ref<UIImageView> imageView();
    UIEdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    // The current image's and title's sizes side by side.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

private:
    // Shows the current state's image and title.
    void showState();
    CGSize titleSize() const;

    NSInteger m_buttonType { UIButtonTypeCustom };
    std::map<NSUInteger, Ref<UIImage>> m_images;
    std::map<NSUInteger, std::string> m_titles;
    std::map<NSUInteger, Ref<UIColor>> m_titleColors;
    Ref<UIColor> m_tintColor;
    Ref<UILabel> m_titleLabel;
    Ref<UIImageView> m_imageView;
    UIEdgeInsets m_imageEdgeInsets {};
    UIEdgeInsets m_titleEdgeInsets {};
};

}
