/*
 * An image view whose frame and bounds setters pass the bounds size to a callback, but only when
 * it differs from the last size passed.
 */
#include "runtime/web/tmb_web_content_view.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBWebContentView)

Ref<TMBWebContentView> TMBWebContentView::create(SizeChanged sizeChanged)
{
    auto view = objc::make<TMBWebContentView>();
    view->setContentMode(uikit::UIViewContentModeScaleToFill);
    view->m_sizeChanged = std::move(sizeChanged);
    return view;
}

void TMBWebContentView::setFrame(CGRect frame)
{
    UIImageView::setFrame(frame);
    tellSize();
}

void TMBWebContentView::setBounds(CGRect bounds)
{
    UIImageView::setBounds(bounds);
    tellSize();
}

void TMBWebContentView::tellSize()
{
    CGSize const size = bounds().size;
    // m_toldSize starts at zero, so a first size of 0×0 is never reported; a move that keeps the
    // size is not reported either.
    if (!m_sizeChanged || (size.width == m_toldSize.width && size.height == m_toldSize.height))
        return;
    m_toldSize = size;
    m_sizeChanged(size);
}
