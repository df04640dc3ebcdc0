/*
 * Makes the indicator's hidden state follow m_animating and m_hidesWhenStopped together: start,
 * stop and the setter each recompute it. The indicator starts hidden and not animating, sized for
 * its style, and the drawing module paints its single frame.
 */
#include "platform/uikit/ui_activity_indicator_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/drawing_module.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIActivityIndicatorView)

void UIActivityIndicatorView::defineMethods(objc::ClassBuilder<UIActivityIndicatorView>& b)
{
    b.property("color", &UIActivityIndicatorView::color, &UIActivityIndicatorView::setColor);
    b.property("hidesWhenStopped", &UIActivityIndicatorView::hidesWhenStopped, &UIActivityIndicatorView::setHidesWhenStopped);
    b.method("startAnimating", &UIActivityIndicatorView::startAnimating);
    b.method("stopAnimating", &UIActivityIndicatorView::stopAnimating);
    b.method("isAnimating", &UIActivityIndicatorView::isAnimating);
}

// Any style value other than Large gets grey and the 20-point side.
UIActivityIndicatorView::UIActivityIndicatorView(NSInteger style)
    : m_style(style)
    , m_color(style == UIActivityIndicatorViewStyleLarge ? UIColor::whiteColor() : UIColor::grayColor())
{
    CGFloat const side = sideForStyle(style);
    setFrame({ { 0, 0 }, { side, side } });
    // It starts hidden, since it is not animating and hidesWhenStopped defaults to true.
    setHidden(true);
}

CGFloat UIActivityIndicatorView::sideForStyle(NSInteger style) { return style == UIActivityIndicatorViewStyleLarge ? 37 : 20; }

void UIActivityIndicatorView::setColor(Ref<UIColor> color)
{
    // A null colour falls back to grey, even on the large style, whose first colour was white.
    m_color = color ? std::move(color) : UIColor::grayColor();
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Hiding applies only while stopped. Turning the flag on during animation leaves the indicator
    // shown until stopAnimating.
    setHidden(hides && !m_animating);
}

void UIActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    // A stopped indicator stays visible only when hidesWhenStopped is false.
    setHidden(m_hidesWhenStopped);
}

void UIActivityIndicatorView::drawRect(CGRect) { drawing_module::drawActivityIndicator(*this); }

}
