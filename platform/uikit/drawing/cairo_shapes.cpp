#include "platform/uikit/drawing/cairo_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace uikit::detail {

namespace {

// Half of cairo's fixed-point range, leaving room for antialiasing and for arcs flattened
// into segments.
constexpr double kDeviceReach = 1 << 22;

bool isFinite(CGRect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

CGRect standardized(CGRect r)
{
    if (r.size.width < 0)
        r = { { r.origin.x + r.size.width, r.origin.y }, { -r.size.width, r.size.height } };
    if (r.size.height < 0)
        r = { { r.origin.x, r.origin.y + r.size.height }, { r.size.width, -r.size.height } };
    return r;
}

// The part of a standardized rectangle within the clip's box grown by margin on every side;
// none when they do not meet. A rectangle of no width or height is kept: it still strokes as
// a line.
std::optional<CGRect> cutToClip(cairo_t* cr, CGRect r, double margin)
{
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    double const left = std::max(r.origin.x, x1 - margin);
    double const top = std::max(r.origin.y, y1 - margin);
    double const right = std::min(r.origin.x + r.size.width, x2 + margin);
    double const bottom = std::min(r.origin.y + r.size.height, y2 + margin);
    if (!(right >= left && bottom >= top))
        return std::nullopt;
    return CGRect { { left, top }, { right - left, bottom - top } };
}

// Whether the rectangle grown by outline on every side lies within reach once on the device.
bool withinReach(cairo_t* cr, CGRect r, double outline)
{
    for (double x0 : { r.origin.x - outline, r.origin.x + r.size.width + outline }) {
        for (double y0 : { r.origin.y - outline, r.origin.y + r.size.height + outline }) {
            double x = x0, y = y0;
            cairo_user_to_device(cr, &x, &y);
            if (!(std::abs(x) <= kDeviceReach && std::abs(y) <= kDeviceReach))
                return false;
        }
    }
    return true;
}

void roundedPath(cairo_t* cr, CGRect r, double radius)
{
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double const x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    double const quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, quarter);
    cairo_arc(cr, x + radius, y + h - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

}

bool addRoundedRect(cairo_t* cr, CGRect rect, CGFloat radius, CGFloat lineWidth)
{
    if (!isFinite(rect))
        return false;
    rect = standardized(rect);
    radius = radius > 0 ? std::min({ radius, rect.size.width / 2, rect.size.height / 2 }) : 0;
    double const halfLine = std::max<CGFloat>(0, lineWidth) / 2;
    // Cut this far out of the clip, the edges and corners it gains lie beyond what the clip can
    // show even when stroked, and the ones it keeps are those of the whole rectangle.
    auto const cut = cutToClip(cr, rect, 2 * radius + halfLine + 1);
    if (!cut || !withinReach(cr, *cut, halfLine))
        return false;
    roundedPath(cr, *cut, std::min({ radius, cut->size.width / 2, cut->size.height / 2 }));
    return true;
}

}
