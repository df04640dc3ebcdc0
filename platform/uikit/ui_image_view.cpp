/*
 * Registers the image view's dynamic methods and keeps its image. Setting an image marks the view
 * for redraw, and drawing is handed to the drawing module only when the image has pixels in both
 * directions.
 */
#include "platform/uikit/ui_image_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/drawing_module.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIImageView)

void UIImageView::defineMethods(objc::ClassBuilder<UIImageView>& b)
{
    b.method("initWithImage:", &UIImageView::initWithImage);
    b.property("image", &UIImageView::image, &UIImageView::setImage);
}

UIImageView::UIImageView(Ref<UIImage> image)
{
    initWithImage(std::move(image));
}

Ref<UIImageView> UIImageView::initWithImage(Ref<UIImage> image)
{
    // A null image leaves the frame untouched. Any other image moves the origin to zero and sizes
    // the view to the image.
    if (image)
        setFrame({ {}, image->size() });
    setImage(std::move(image));
    return Ref<UIImageView>(this);
}

void UIImageView::setImage(Ref<UIImage> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    return m_image ? m_image->size() : CGSize {};
}

void UIImageView::drawRect(CGRect)
{
    // A null image or one with zero width or height draws nothing.
    if (m_image && m_image->pixelWidth() > 0 && m_image->pixelHeight() > 0)
        drawing_module::drawImageView(*this);
}

}
