#pragma once

// A control with an image per control state. A state without an image of its own shows the
// normal state's image. A system button tints its image with tintColor when drawn.
//
// Threading: main thread only.

#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_image.h"

#include <map>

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

    // The current image's size.
    CGSize sizeThatFits(CGSize size) const override;

private:
    NSInteger m_buttonType { UIButtonTypeCustom };
    std::map<NSUInteger, Ref<UIImage>> m_images;
    Ref<UIColor> m_tintColor;
};

}
