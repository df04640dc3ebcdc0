#pragma once

// Internal: shapes handed to cairo only as far as they can show and cairo can hold them.
//
// Cairo keeps device coordinates in fixed point, a little over ±8 million units; pages can ask
// for far more, and cairo then draws the wrong pixels or spends forever flattening a curve. So
// a shape is first cut to the part that can reach the current clip (which lies on the
// surface); what is still out of range after that, and anything not finite, is not drawn.

#include "platform/objc/geometry.h"

#include <cairo.h>

namespace uikit::detail {

// Adds the rectangle, its corners rounded by radius (at most half its shorter side), to the
// path: for filling or clipping, or for stroking with lineWidth. A negative width or height
// counts from the other edge. Within the clip the shape is the one asked for. False, adding
// nothing, when no part of it can show or it cannot be drawn.
bool addRoundedRect(cairo_t* cr, CGRect rect, CGFloat radius, CGFloat lineWidth = 0);

}
