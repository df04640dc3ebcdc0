#pragma once

// CSS colour texts as scripts write them: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa",
// "rgb(r, g, b)", "rgba(r, g, b, a)" (channels 0-255 or percentages, alpha 0-1 or a
// percentage; values out of range are clamped) and the basic colour names with "transparent".
// Case and surrounding white space do not matter. Pure functions, safe from any thread.

#include <optional>
#include <string_view>

namespace runtime {

// Components in 0..1.
struct CssColor {
    double red { 0 };
    double green { 0 };
    double blue { 0 };
    double alpha { 1 };

    bool operator==(CssColor const&) const = default;
};

std::optional<CssColor> parseCssColor(std::string_view text);

}
