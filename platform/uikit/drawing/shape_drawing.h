#pragma once

// Internal: a shape layer's path traced, filled and stroked with cairo, in the layer's bounds
// coordinates.

#include "platform/uikit/ca_shape_layer.h"

#include <cairo.h>

namespace uikit::detail {

void addBezierPath(cairo_t* cr, UIBezierPath const& path);
// Fills and strokes in the colours given (resolved already; null paints that part not at
// all); with `solid` both in the current source instead, as a shadow's mask wants.
void paintShape(cairo_t* cr, CAShapeLayer const& shape, UIColor const* fill, UIColor const* stroke, bool solid);
// What the painted shape covers, the stroke's width included.
CGRect extentOfShape(CAShapeLayer const& shape);

}
