#include "platform/progressview/progress_indicator_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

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
    if (!host)
        return;
    CGRect const area = host->bounds();
    setBounds({ {}, m_minimumSize });
    setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
}

void ProgressIndicatorView::drawRect(CGRect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !m_foregroundColor)
        return;
    CGRect const area = bounds();
    double const radius = std::min(area.size.width, area.size.height) / 2 - m_ringThickness / 2;
    if (radius <= 0)
        return;
    cairo_set_source_rgba(cr, m_foregroundColor->red(), m_foregroundColor->green(), m_foregroundColor->blue(),
        m_foregroundColor->alpha());
    cairo_set_line_width(cr, m_ringThickness);
    cairo_arc(cr, CGRectGetMidX(area), CGRectGetMidY(area), radius, 0, 1.5 * M_PI);
    cairo_stroke(cr);
}

}
