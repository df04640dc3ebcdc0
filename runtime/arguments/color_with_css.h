#pragma once

// colorWithCSS: of UIColor: a colour from a CSS colour text (css_color.h); null when the text
// is not one. Any thread.

#include "platform/uikit/ui_color.h"

#include <string_view>

namespace runtime {

Ref<uikit::UIColor> colorWithCSS(std::string_view text);

}
