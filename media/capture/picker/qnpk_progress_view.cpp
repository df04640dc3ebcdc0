/*
 * Draws the ring as a shape layer whose arc is rebuilt on each draw. setProgress stores the share
 * and asks for a redraw; drawRect then sizes the layer to the view and builds the arc.
 */
#include "media/capture/picker/qnpk_progress_view.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"

#include <numbers>

namespace media {

OBJC_DEFINE_CLASS(QNPKProgressView)

void QNPKProgressView::defineMethods(objc::ClassBuilder<QNPKProgressView>& b)
{
    b.property("progress", &QNPKProgressView::progress, &QNPKProgressView::setProgress);
    b.method("progressLayer", &QNPKProgressView::progressLayer);
}

QNPKProgressView::QNPKProgressView()
    : m_progressLayer(uikit::CAShapeLayer::layer())
{
    setBackgroundColor(uikit::UIColor::clearColor());
    m_progressLayer->setFillColor(uikit::UIColor::clearColor());
    m_progressLayer->setStrokeColor(uikit::UIColor::whiteColor());
    m_progressLayer->setOpacity(1);
    m_progressLayer->setLineCap(uikit::kCALineCapRound);
    m_progressLayer->setLineWidth(5);
    m_progressLayer->setShadowColor(uikit::UIColor::blackColor());
    m_progressLayer->setShadowOffset({ 1, 1 });
    m_progressLayer->setShadowOpacity(0.5);
    m_progressLayer->setShadowRadius(2);
}

void QNPKProgressView::setProgress(double progress)
{
    VX_CHECK_MAIN_THREAD();
    m_progress = progress;
    setNeedsDisplay();
}

void QNPKProgressView::drawRect(CGRect rect)
{
    m_progressLayer->setFrame(bounds());
    double const start = -std::numbers::pi / 2;
    // The arc runs clockwise from -π/2 (12 o'clock) through 2π times the progress: 0.25 ends at 0,
    // which is 3 o'clock, and 1 closes the circle.
    CGPoint const centre { rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2 };
    m_progressLayer->setPath(uikit::UIBezierPath::bezierPathWithArcCenter(centre, rect.size.width / 2, start,
        start + 2 * std::numbers::pi * m_progress, true));
    // Removing the layer before adding it keeps it in the view's layer exactly once and on top,
    // however many times the view draws.
    m_progressLayer->removeFromSuperlayer();
    layer()->addSublayer(m_progressLayer);
}

}
