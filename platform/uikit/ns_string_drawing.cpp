/*
 * Measures text for the bounding-size call: the font comes from the attributes' NSFont entry, and
 * the drawing module does the measuring within the given size.
 */
#include "platform/uikit/ns_string_drawing.h"

#include "platform/foundation/ns_dictionary.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_font.h"

namespace uikit {

namespace {

// Points used when the attributes are null or name no font.
constexpr CGFloat kDefaultFontSize = 12;

}

CGSize boundingSizeOfString(std::string const& text, CGSize size, foundation::NSDictionary const* attributes)
{
    Ref<UIFont> font;
    // A null from ref_cast, whether the entry is missing or is not a UIFont, drops through to the
    // default font below.
    if (attributes)
        font = ref_cast<UIFont>(attributes->objectForKey(NSFontAttributeName));
    if (!font)
        font = UIFont::systemFontOfSize(kDefaultFontSize);
    return drawing_module::sizeOfText(text, *font, size);
}

}
