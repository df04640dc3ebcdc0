#pragma once

// The picker's screens give their colours as 0-255 components.

#include "platform/uikit/ui_color.h"

namespace media {

inline Ref<uikit::UIColor> pkColor(double red, double green, double blue, double alpha = 1)
{
    return uikit::UIColor::colorWithRed(red / 255, green / 255, blue / 255, alpha);
}

}
