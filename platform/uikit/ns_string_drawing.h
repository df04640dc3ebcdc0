#pragma once

// What UIKit adds to strings for drawing: the attribute names of attributed text and the
// measuring of "boundingRectWithSize:options:attributes:context:" with the line-fragment and
// font-leading options, which is how screens size their labels' text. Text is measured by the
// drawing module, as UILabel's is (drawing_module.h); without it every text has no size.
//
// Threading: main thread only, as the drawing module's measuring.

#include "platform/objc/geometry.h"

#include <string>

namespace foundation {
class NSDictionary;
}

namespace uikit {

// A UIFont.
inline constexpr char NSFontAttributeName[] = "NSFont";

// The text laid out in lines no wider than size.width, each side at most the size's (a side
// of 0 sets no bound), drawn in the attributes' font: the system's 12 points when they name
// none (or no attributes are given).
CGSize boundingSizeOfString(std::string const& text, CGSize size, foundation::NSDictionary const* attributes);

}
