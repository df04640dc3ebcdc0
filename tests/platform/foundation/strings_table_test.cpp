/*
 * Checks parseStringsTable on classic strings text in UTF-8 and UTF-16 and on property-list
 * dictionaries. Malformed text fails with NSPropertyListReadCorruptError and a message that names
 * the failing line. A local helper builds UTF-16 bytes with a byte-order mark, so both byte orders
 * can be fed to the parser.
 */
#include "platform/foundation/strings_table.h"

#include "platform/foundation/plist.h"
#include "tests/platform/foundation/value_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

// Writes the byte-order mark first, then each code unit in the chosen order. For example, U+00E9
// becomes E9 00 little-endian and 00 E9 big-endian. Characters beyond the BMP are already two
// units in a u16string.
std::vector<std::uint8_t> utf16(std::u16string_view text, bool bigEndian)
{
    std::vector<std::uint8_t> bytes { std::uint8_t(bigEndian ? 0xFE : 0xFF), std::uint8_t(bigEndian ? 0xFF : 0xFE) };
    for (char16_t unit : text) {
        auto high = std::uint8_t(unit >> 8), low = std::uint8_t(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

TEST(StringsTable, ReadsTheClassicForm)
{
    // Along with the usual escapes, the unknown escape "\q" keeps only the q, and "\'" gives a
    // plain quote. "\UD83D\UDE00" joins into one character, while a lone "\UD800" becomes U+FFFD.
    // "\101" is octal for A. A key without a value maps to itself, and when a key repeats, the
    // later entry replaces the earlier one.
    struct Case {
        char const* name;
        std::string text;
        StringsTable expected;
    } const cases[] = {
        { "entries and comments",
          "/* Greeting\n   on two lines */\n\"hello\" = \"Hello\";\n// a line comment\n\"bye\"=\"Bye\" ;  ",
          { { "hello", "Hello" }, { "bye", "Bye" } } },
        { "escapes", R"("k" = "tab\there \"quoted\" back\\slash\nnew\rret \'single\' \q";)",
          { { "k", "tab\there \"quoted\" back\\slash\nnew\rret 'single' q" } } },
        { "unicode escapes", R"("k" = "\U00e9 \u4e2d \UD83D\UDE00 \UD800x \101";)",
          { { "k", "\u00e9 \u4e2d \U0001F600 \uFFFDx A" } } },
        { "unquoted words and key alone", "title = Main_Page-1.0;\n\"same\";",
          { { "title", "Main_Page-1.0" }, { "same", "same" } } },
        { "utf-8 text and byte-order mark", "\xEF\xBB\xBF\"\u95ee\u9898\" = \"\u7b54\u6848 %@\";",
          { { "\u95ee\u9898", "\u7b54\u6848 %@" } } },
        { "last entry wins", "\"k\" = \"first\";\n\"k\" = \"second\";", { { "k", "second" } } },
        { "empty", " \n/* nothing */\n", {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = parseStringsTable(bytesOf(c.text));
        ASSERT_TRUE(table) << table.error().message;
        EXPECT_EQ(*table, c.expected);
    }
}

TEST(StringsTable, ReadsUtf16WithEitherByteOrder)
{
    // The emoji lies outside the BMP, so this also covers surrogate pairs in both byte orders.
    std::u16string text = u"\"caf\u00e9\" = \"\U0001F600\";";
    for (bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        auto table = parseStringsTable(utf16(text, bigEndian));
        ASSERT_TRUE(table) << table.error().message;
        EXPECT_EQ(*table, (StringsTable { { "caf\u00e9", "\U0001F600" } }));
    }
}

TEST(StringsTable, MalformedTextNamesTheLine)
{
    struct Case {
        char const* name;
        std::string text;
        char const* line;
    } const cases[] = {
        { "missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", "line 3" },
        { "unterminated string", "\"a\" = \"1\";\n\"b\" = \"2;\n", "line 3" },
        { "missing value", "\"a\" = ;", "line 1" },
        { "unterminated comment", "\"a\" = \"1\";\n/* open", "line 2" },
        { "stray character", "\"a\" = \"1\";\n\n# no", "line 3" },
        // Texts that would reach the screen ill-formed.
        { "a byte that is not UTF-8", "\"a\" = \"1\";\n\"b\xff\" = \"2\";", "line 2" },
        { "a character cut short", "\"a\" = \"\xe4\xbd\";", "line 1" },
        { "an overlong form after a byte-order mark", "\xef\xbb\xbf\n\n\"a\" = \"\xc0\xaf\";", "line 3" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = parseStringsTable(bytesOf(c.text));
        ASSERT_FALSE(table);
        EXPECT_EQ(table.error().code, NSPropertyListReadCorruptError);
        EXPECT_NE(table.error().message.find(c.line), std::string::npos) << table.error().message;
    }
}

TEST(StringsTable, ReadsAPropertyListDictionaryOfStrings)
{
    // "count" is an integer, so it is skipped and only the string values enter the table.
    auto root = Value::dictionary({ { "hello", "Hello" }, { "count", 3 }, { "quote", "\"q\"" } });
    for (auto format : { PlistFormat::xml, PlistFormat::binary }) {
        auto table = parseStringsTable(plistFromValue(root, format).value());
        ASSERT_TRUE(table) << table.error().message;
        EXPECT_EQ(*table, (StringsTable { { "hello", "Hello" }, { "quote", "\"q\"" } })) << "non-strings are skipped";
    }
    // A property list whose root is not a dictionary is refused.
    auto notADictionary = parseStringsTable(plistFromValue(Value::array({ "a" }), PlistFormat::xml).value());
    EXPECT_FALSE(notADictionary);
}

}
}
