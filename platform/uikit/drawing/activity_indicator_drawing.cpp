// Drawing an activity indicator's spokes with cairo.

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_activity_indicator_view.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace uikit {

namespace {

constexpr int kSpokes = 8;
// The faintest spoke's share of the colour's alpha.
constexpr double kTrailAlpha = 0.25;

}

void UIKitDrawing::drawActivityIndicator(Ref<UIActivityIndicatorView> view)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !view)
        return;
    CGRect const area = view->bounds();
    double const radius = std::min(area.size.width, area.size.height) / 2;
    if (!(radius > 0))
        return;
    auto const color = view->color()->resolvedColorWithUserInterfaceStyle(view->effectiveUserInterfaceStyle());
    cairo_save(cr);
    cairo_translate(cr, area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, radius * 0.22);
    // The leading spoke points up; the others fade behind it, as a wheel turning clockwise leaves them.
    for (int i = 0; i < kSpokes; ++i) {
        double const angle = -std::numbers::pi / 2 - 2 * std::numbers::pi * i / kSpokes;
        double const share = 1 - (1 - kTrailAlpha) * i / (kSpokes - 1);
        cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha() * share);
        cairo_move_to(cr, std::cos(angle) * radius * 0.45, std::sin(angle) * radius * 0.45);
        cairo_line_to(cr, std::cos(angle) * radius * 0.85, std::sin(angle) * radius * 0.85);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}
