#pragma once

// Internal: lengths for pango, which counts in ints of 1/1024 point.

#include "platform/objc/geometry.h"

namespace uikit::detail {

// The length in pango units, saturating at the ends of int's range; 0 for NaN.
int pangoUnits(CGFloat points);

}
