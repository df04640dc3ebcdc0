/*
 * Registers a class whose class method "drawRingInRect:thickness:color:" strokes a ring into the
 * current cairo context. registerDrawingClasses makes that class reachable by name.
 */
#include "platform/progressview/progress_ring_drawing.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/drawing/ui_graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace progressview {

OBJC_DEFINE_CLASS(ProgressRingDrawing)

void ProgressRingDrawing::defineMethods(objc::ClassBuilder<ProgressRingDrawing>& b)
{
    b.classMethod("drawRingInRect:thickness:color:", &ProgressRingDrawing::drawRing);
}

void ProgressRingDrawing::drawRing(CGRect area, CGFloat thickness, Ref<uikit::UIColor> color)
{
    cairo_t* cr = uikit::UIGraphicsGetCurrentContext();
    if (!cr || !color)
        return;
    // Half the thickness is taken off because cairo centres the stroke on the path, so the ring
    // stays inside the rect. A 40×30 rect with thickness 4 gives a radius of 15 − 2 = 13. A ring
    // as thick as the rect's shorter side draws nothing.
    double const radius = std::min(area.size.width, area.size.height) / 2 - thickness / 2;
    if (radius <= 0)
        return;
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    cairo_set_line_width(cr, thickness);
    cairo_arc(cr, uikit::CGRectGetMidX(area), uikit::CGRectGetMidY(area), radius, 0, 1.5 * M_PI);
    cairo_stroke(cr);
}

void registerDrawingClasses()
{
    objc::registerClass<ProgressRingDrawing>();
}

}
