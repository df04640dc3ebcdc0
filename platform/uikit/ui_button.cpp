#include "platform/uikit/ui_button.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIButton)

void UIButton::defineMethods(objc::ClassBuilder<UIButton>& b)
{
    b.classMethod("buttonWithType:", &UIButton::buttonWithType);
    b.method("buttonType", &UIButton::buttonType);
    b.method("setImage:forState:", &UIButton::setImage);
    b.method("imageForState:", &UIButton::imageForState);
    b.method("currentImage", &UIButton::currentImage);
    b.property("tintColor", &UIButton::tintColor, &UIButton::setTintColor);
}

Ref<UIButton> UIButton::buttonWithType(NSInteger type)
{
    auto button = objc::make<UIButton>();
    button->m_buttonType = type;
    return button;
}

void UIButton::setImage(Ref<UIImage> image, NSUInteger state)
{
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    setNeedsDisplay();
}

Ref<UIImage> UIButton::imageForState(NSUInteger state) const
{
    if (auto it = m_images.find(state); it != m_images.end())
        return it->second;
    if (auto it = m_images.find(UIControlStateNormal); it != m_images.end())
        return it->second;
    return nullptr;
}

void UIButton::setTintColor(Ref<UIColor> color)
{
    m_tintColor = std::move(color);
    setNeedsDisplay();
}

CGSize UIButton::sizeThatFits(CGSize) const
{
    auto image = currentImage();
    return image ? image->size() : CGSize {};
}

}
