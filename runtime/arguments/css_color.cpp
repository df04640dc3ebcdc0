/*
 * Reads CSS colour text by trying, in order, a '#' hex form, "transparent", a name from a fixed
 * table, then an rgb()/rgba() call. The text is trimmed and lower-cased once, so every later step
 * compares lower-case text. Each helper answers nullopt on anything it cannot read. The first form
 * whose prefix fits decides the answer: text starting with '#' never falls through to the names.
 */
#include "runtime/arguments/css_color.h"

#include "platform/foundation/hex_digit.h"
#include "platform/foundation/ascii_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace runtime {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Searched linearly by parseCssColor; names must be lower-case, because the input is lowered
// before the search.
constexpr std::array kNamedColors {
    NamedColor { "black", 0x000000 },  NamedColor { "white", 0xFFFFFF },   NamedColor { "red", 0xFF0000 },
    NamedColor { "green", 0x008000 },  NamedColor { "blue", 0x0000FF },    NamedColor { "yellow", 0xFFFF00 },
    NamedColor { "gray", 0x808080 },   NamedColor { "grey", 0x808080 },    NamedColor { "silver", 0xC0C0C0 },
    NamedColor { "maroon", 0x800000 }, NamedColor { "purple", 0x800080 },  NamedColor { "fuchsia", 0xFF00FF },
    NamedColor { "magenta", 0xFF00FF }, NamedColor { "lime", 0x00FF00 },   NamedColor { "olive", 0x808000 },
    NamedColor { "navy", 0x000080 },   NamedColor { "teal", 0x008080 },    NamedColor { "aqua", 0x00FFFF },
    NamedColor { "cyan", 0x00FFFF },   NamedColor { "orange", 0xFFA500 },
};

// Splits 0xRRGGBB into three 0..1 channels, fully opaque; for example 0x336699 gives 51/255 = 0.2,
// 102/255 = 0.4 and 153/255 = 0.6.
CssColor fromRgb(std::uint32_t rgb)
{
    return { ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1 };
}

// Lower-case digits only; "#rgb" and "#rgba" stand for doubled digits.
std::optional<CssColor> parseHex(std::string_view digits)
{
    // Any other length fails, for example "#12345".
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    bool shortForm = digits.size() <= 4;
    std::vector<double> channels;
    for (std::size_t at = 0; at < digits.size(); at += shortForm ? 1 : 2) {
        int high = foundation::hexDigitValue(digits[at]);
        // In short form the low digit is the same character as the high one, so "#f80" gives 0xff,
        // 0x88 and 0x00.
        int low = foundation::hexDigitValue(digits[shortForm ? at : at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels.push_back((high * 16 + low) / 255.0);
    }
    // Only 4- and 8-digit forms carry alpha; the others are opaque.
    return CssColor { channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0 };
}

// A channel is 0-255 or a percentage; the alpha 0-1 or a percentage.
std::optional<double> parseComponent(std::string_view text, double fullScale)
{
    // Example: "50%" becomes 50/100 = 0.5; "128" on the 255 scale is about 0.502; "300" clamps to
    // 1.
    text = foundation::trimmedAsciiSpace(text);
    if (text.ends_with('%')) {
        text.remove_suffix(1);
        fullScale = 100;
    }
    auto number = foundation::wholeDecimalNumber(text);
    if (!number)
        return std::nullopt;
    return std::clamp(*number / fullScale, 0.0, 1.0);
}

std::optional<CssColor> parseFunctional(std::string_view text)
{
    auto open = text.find('(');
    auto name = text.substr(0, open);
    if (open == text.npos || !text.ends_with(')') || (name != "rgb" && name != "rgba"))
        return std::nullopt;
    // The text between the first '(' and the closing ')'.
    auto arguments = text.substr(open + 1, text.size() - open - 2);

    std::vector<double> components;
    while (true) {
        auto comma = arguments.find(',');
        // The fourth piece is read on the 0-1 scale, the first three on 0-255.
        bool isAlpha = components.size() == 3;
        auto component = parseComponent(arguments.substr(0, comma), isAlpha ? 1 : 255);
        // A fifth piece is rejected even when it reads as a number.
        if (!component || components.size() == 4)
            return std::nullopt;
        components.push_back(*component);
        if (comma == arguments.npos)
            break;
        arguments.remove_prefix(comma + 1);
    }
    // The name does not fix the count: "rgb" with four pieces and "rgba" with three are both
    // accepted.
    if (components.size() < 3)
        return std::nullopt;
    return CssColor { components[0], components[1], components[2], components.size() == 4 ? components[3] : 1.0 };
}

}

std::optional<CssColor> parseCssColor(std::string_view text)
{
    auto lowered = foundation::asciiLowercased(foundation::trimmedAsciiSpace(text));
    std::string_view color = lowered;
    if (color.starts_with('#'))
        return parseHex(color.substr(1));
    if (color == "transparent")
        return CssColor { 0, 0, 0, 0 };
    for (auto const& named : kNamedColors) {
        if (named.name == color)
            return fromRgb(named.rgb);
    }
    return parseFunctional(color);
}

}
