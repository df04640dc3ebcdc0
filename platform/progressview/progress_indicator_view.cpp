/*
 * Keeps the application's single ring view. sharedView makes it once, white and ignoring touches,
 * and showInView moves it into a host and centres it at its minimum size. dismiss clears its state
 * and takes it out of the view tree, and drawRect asks the drawing module for the ring.
 */
#include "platform/progressview/progress_indicator_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/drawing_module.h"

namespace progressview {

using namespace uikit;

OBJC_DEFINE_CLASS(ProgressIndicatorView)

void ProgressIndicatorView::defineMethods(objc::ClassBuilder<ProgressIndicatorView>& b)
{
    b.classMethod("sharedView", &ProgressIndicatorView::sharedView);
    b.method("showInView:status:", &ProgressIndicatorView::showInView);
    b.method("dismiss", &ProgressIndicatorView::dismiss);
    b.property("isVisible", &ProgressIndicatorView::isVisible);
}

Ref<ProgressIndicatorView> ProgressIndicatorView::sharedView()
{
    // Built on the first call only; every later call answers the same view.
    static Ref<ProgressIndicatorView> const shared = [] {
        auto view = objc::make<ProgressIndicatorView>();
        view->setForegroundColor(UIColor::whiteColor());
        view->setUserInteractionEnabled(false);
        return view;
    }();
    return shared;
}

void ProgressIndicatorView::setMinimumSize(CGSize size)
{
    m_minimumSize = size;
    centreInHost();
}

void ProgressIndicatorView::showInView(Ref<UIView> host, std::string const& status)
{
    if (!host)
        return;
    m_status = status;
    m_visible = true;
    setHidden(false);
    // A ring already in this host is only brought to the front, so it stays above views added
    // since it was shown.
    if (superview() != host)
        host->addSubview(Ref<UIView>(this));
    else
        host->bringSubviewToFront(Ref<UIView>(this));
    centreInHost();
}

void ProgressIndicatorView::dismiss()
{
    m_visible = false;
    m_status.clear();
    removeFromSuperview();
}

void ProgressIndicatorView::centreInHost()
{
    auto host = superview();
    // Without a host, the new size waits for the next show, which centres it again.
    if (!host)
        return;
    CGRect const area = host->bounds();
    setBounds({ {}, m_minimumSize });
    setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
}

// The ring is drawn by the drawing module.
void ProgressIndicatorView::drawRect(CGRect)
{
    // With no foreground colour, nothing is drawn.
    if (m_foregroundColor)
        drawing_module::drawRingInRect(bounds(), m_ringThickness, *m_foregroundColor);
}

}
