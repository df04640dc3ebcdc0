/*
 * Tests `parseCssColor` on hex, rgb/rgba and named colours, and on text it must refuse. `PrintTo`
 * in the runtime namespace lets gtest print a `CssColor` in failure messages. `rgba8` and `near`
 * let expected values be written in 0–255 and compared with a tolerance.
 */
#include "runtime/arguments/css_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace runtime {

void PrintTo(CssColor const& color, std::ostream* out)
{
    *out << "rgba(" << color.red << ", " << color.green << ", " << color.blue << ", " << color.alpha << ")";
}

namespace {

// Components as 8-bit values, so that the table can be written as CSS authors think.
CssColor rgba8(int red, int green, int blue, double alpha = 1)
{
    // Components are fractions, so 128 becomes 128/255, not 0.5.
    return { red / 255.0, green / 255.0, blue / 255.0, alpha };
}

bool near(CssColor const& a, CssColor const& b)
{
    // The tolerance absorbs rounding from the divisions by 255.0.
    auto close = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue) && close(a.alpha, b.alpha);
}

TEST(CssColor, ReadsTheFormsScriptsWrite)
{
    struct Case {
        char const* text;
        CssColor expected;
    } const cases[] = {
        { "#FFFFFF", rgba8(255, 255, 255) },
        { "#000000", rgba8(0, 0, 0) },
        { "#ff8000", rgba8(255, 128, 0) },
        { "#F80", rgba8(255, 136, 0) },
        { "#f808", rgba8(255, 136, 0, 136 / 255.0) },
        { "#11223344", rgba8(0x11, 0x22, 0x33, 0x44 / 255.0) },
        { "rgb(65, 65, 65)", rgba8(65, 65, 65) },
        { "RGB( 3,184 , 89 )", rgba8(3, 184, 89) },
        { "rgba(255, 0, 0, 0.5)", rgba8(255, 0, 0, 0.5) },
        { "rgba(0, 0, 255, 50%)", rgba8(0, 0, 255, 0.5) },
        { "rgb(100%, 0%, 50%)", { 1, 0, 0.5, 1 } },
        { "rgb(300, -20, 128)", rgba8(255, 0, 128) },
        { "rgba(0, 0, 0, 2)", rgba8(0, 0, 0, 1) },
        { "white", rgba8(255, 255, 255) },
        { " Red ", rgba8(255, 0, 0) },
        { "green", rgba8(0, 128, 0) },
        { "grey", rgba8(128, 128, 128) },
        { "transparent", rgba8(0, 0, 0, 0) },
    };
    for (auto const& test : cases) {
        auto color = parseCssColor(test.text);
        ASSERT_TRUE(color) << test.text;
        EXPECT_PRED2(near, *color, test.expected) << test.text;
    }
}

TEST(CssColor, RefusesMalformedTexts)
{
    // Refused: hex of other than 3, 4, 6 or 8 digits, hex without '#', wrong argument counts, bad
    // or missing punctuation, and the hsl form.
    char const* const cases[] = {
        "", "#", "#12", "#12345", "#1234567", "#gggggg", "ff0000", "rgb(1, 2)", "rgb(1, 2, 3, 4, 5)",
        "rgb(1, 2, x)", "rgb(1, 2, 3", "rgb 1, 2, 3)", "rgba(1,,2,3)", "hsl(0, 100%, 50%)", "notacolor",
    };
    for (auto const* text : cases)
        EXPECT_FALSE(parseCssColor(text)) << text;
}

}
}
