/*
 * Converts points to pango units by multiplying by PANGO_SCALE, mapping NaN to 0 and clamping
 * anything outside int's range.
 */
#include "platform/uikit/drawing/pango_units.h"

#include <pango/pango.h>

#include <algorithm>
#include <limits>

namespace uikit::detail {

int pangoUnits(CGFloat points)
{
    double const units = points * PANGO_SCALE;
    if (!(units == units))
        return 0;
    return static_cast<int>(std::clamp<double>(units, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}
