/*
 * Reports a layout change when any of the nine layout keys holds a different value in the new
 * styles than in the old; the first difference ends the search.
 */
#include "runtime/window/h5_webview_style_diff.h"

#include "runtime/constants/tmb_strings.h"
#include "runtime/constants/tmb_window_strings.h"

std::array<std::string_view, 9> const& H5WebviewStyleDiff::layoutKeys()
{
    static std::array<std::string_view, 9> const keys { g_tmb_string_background, g_tmb_string_bottom, g_tmb_string_height,
        g_tmb_string_left, g_tmb_string_margin, g_tmb_string_opacity, g_tmb_string_right, g_tmb_string_top, g_tmb_string_width };
    return keys;
}

H5WebviewStyleDiff H5WebviewStyleDiff::diffWithOldSytles(foundation::Value const& oldStyles, foundation::Value const& newStyles)
{
    H5WebviewStyleDiff diff;
    for (auto key : layoutKeys()) {
        // Keys outside the list are never compared: a change of only "color" reports no layout
        // change.
        if (!(oldStyles[key] == newStyles[key])) {
            diff.m_layoutChange = true;
            break;
        }
    }
    return diff;
}
