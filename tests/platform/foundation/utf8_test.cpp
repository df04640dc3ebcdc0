/*
 * Checks that toValidUtf8 replaces each maximal ill-formed subpart with one U+FFFD and leaves
 * valid text, including an embedded NUL, unchanged. It also checks that isValidUtf8 accepts
 * exactly the texts that need no repair.
 */
#include "platform/foundation/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

constexpr char const* kReplacement = "\xEF\xBF\xBD";

// "\xE2\x82" is the start of a three-byte form, so it is one subpart and gets one replacement. C0,
// C1, F5 and FF can never begin a form, so each of them is replaced on its own; "\xC0\x80"
// therefore gives two.
TEST(Utf8, ReplacesEachMaximalSubpart)
{
    struct Case {
        char const* name;
        std::string text;
        std::string repaired; // "?" stands for U+FFFD
    } const cases[] = {
        { "ascii", "plain", "plain" },
        { "two to four bytes", "\u00e9\u4e2d\U0001F600", "\u00e9\u4e2d\U0001F600" },
        { "highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        { "embedded nul", std::string("a\0b", 3), std::string("a\0b", 3) },
        { "stray continuation", "a\x80z", "a?z" },
        { "invalid lead bytes", "\xC0\xC1\xF5\xFF", "????" },
        { "overlong two bytes", "\xC0\x80", "??" },
        { "overlong three bytes", "\xE0\x80\x80", "???" },
        { "surrogate", "\xED\xA0\x80", "???" },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80", "????" },
        { "truncated at the end", "ab\xF0\x9F\x98", "ab?" },
        { "truncated before ascii", "\xE2\x82z", "?z" },
        { "truncated before a lead byte", "\xE2\x82\xC3\xA9", "?\u00e9" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        // Expands each '?' in the expected text into the three replacement bytes.
        for (char ch : c.repaired)
            expected += ch == '?' ? kReplacement : std::string(1, ch);
        EXPECT_EQ(toValidUtf8(c.text), expected);
        // Valid exactly when nothing needed replacing, that is, when the expected text equals the
        // input.
        EXPECT_EQ(isValidUtf8(c.text), c.text == c.repaired);
    }
}

}
}
