#pragma once

// The picker's category on NSString: a substring test and the size of text as the screens lay
// it out.
//
// Threading: pk_containsString: on any thread; measuring on the main thread, as the drawing
// module's (platform/uikit/ns_string_drawing.h).

#include "platform/objc/geometry.h"

#include <string>

namespace foundation {
class NSDictionary;
}

namespace media {

// "pk_containsString:": whether `part` occurs in `text`; an empty part occurs nowhere, as on
// the platform.
bool pkContainsString(std::string const& text, std::string const& part);

// "pk_calculateSizeWithAttributes:maxSize:": the bounding size of the text drawn with the
// attributes (their font) in lines no wider than maxSize, at most maxSize, with the font's
// leading.
CGSize pkCalculateSizeWithAttributes(std::string const& text, foundation::NSDictionary const* attributes, CGSize maxSize);

// The width of the text on one line in the system font of that size, as the bars size their
// buttons by their titles.
CGFloat pkTextWidth(std::string const& text, CGFloat points);

// Adds the two methods to NSString; later calls add nothing.
void installQNPKStringCategory();

}
