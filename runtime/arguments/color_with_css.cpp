/*
 * Hands a parsed CSS colour's 0..1 components straight to UIColor, or answers null when parsing
 * fails.
 */
#include "runtime/arguments/color_with_css.h"

#include "runtime/arguments/css_color.h"

namespace runtime {

Ref<uikit::UIColor> colorWithCSS(std::string_view text)
{
    auto const color = parseCssColor(text);
    return color ? uikit::UIColor::colorWithRed(color->red, color->green, color->blue, color->alpha) : nullptr;
}

}
