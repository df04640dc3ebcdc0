#pragma once

// A view that shows an image, placed by its content mode: scale to fill, aspect fit, aspect
// fill or centred at its own size.
//
// Threading: main thread only.

#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

class UIImageView : public UIView {
    OBJC_CLASS(UIImageView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIImageView>&);
    UIImageView() = default;
    // Sized to the image.
    explicit UIImageView(Ref<UIImage> image);

    Ref<UIImageView> initWithImage(Ref<UIImage> image);

    Ref<UIImage> image() const { return m_image; }
    void setImage(Ref<UIImage> image);

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    Ref<UIImage> m_image;
};

}
