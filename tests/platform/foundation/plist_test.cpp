#include "platform/foundation/plist.h"

#include "tests/platform/foundation/value_printer.h"
#include "tests/platform/foundation/value_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace foundation {
namespace {

class PlistFormats : public ::testing::TestWithParam<PlistFormat> { };

TEST_P(PlistFormats, RoundTripKeepsTypesAndKeyOrder)
{
    auto value = Value::dictionary({
        { "zeta", 1 },
        { "negative", -5 },
        { "largest", std::numeric_limits<std::int64_t>::max() },
        { "half", 2.5 },
        { "whole double", 3.0 },
        { "yes", true },
        { "no", false },
        { "text", "h\u00e9llo <&>" },
        { "list", Value::array({ 1, "two", Value::array({ 3.5 }) }) },
        { "nested", Value::dictionary({ { "k", "v" } }) },
        { "empty", Value::dictionary({}) },
        { "data", Value::Bytes { 0, 255, 10 } },
    });
    auto encoded = plistFromValue(value, GetParam());
    ASSERT_TRUE(encoded);
    auto decoded = valueFromPlist(*encoded);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(*decoded, value);
    EXPECT_EQ(keysOf(*decoded), keysOf(value));
}

TEST_P(PlistFormats, NullHasNoForm)
{
    for (auto const& value : { Value(), Value::array({ 1, Value() }), Value::dictionary({ { "k", Value() } }) }) {
        SCOPED_TRACE(::testing::PrintToString(value));
        EXPECT_FALSE(hasPlistForm(value));
        auto encoded = plistFromValue(value, GetParam());
        ASSERT_FALSE(encoded);
        EXPECT_EQ(encoded.error().code, NSPropertyListWriteInvalidError);
    }
}

// The library would write such a text cut at its NUL and answer success: the rest of it, or a
// second key that then equals the first, would be lost.
TEST_P(PlistFormats, TextHoldingANulHasNoForm)
{
    using namespace std::string_literals;
    for (auto const& value : { Value("a\0b"s), Value::array({ "ok", Value("\0"s) }),
             Value::dictionary({ { "k\0ey"s, 1 }, { "k", 2 } }), Value::dictionary({ { "k", Value::array({ Value("x\0"s) }) } }) }) {
        SCOPED_TRACE(::testing::PrintToString(value));
        EXPECT_FALSE(hasPlistForm(value));
        auto encoded = plistFromValue(value, GetParam());
        ASSERT_FALSE(encoded);
        EXPECT_EQ(encoded.error().code, NSPropertyListWriteInvalidError);
    }
    EXPECT_TRUE(hasPlistForm(Value::dictionary({ { "k", "no nul here" } })));
}

INSTANTIATE_TEST_SUITE_P(Plist, PlistFormats, ::testing::Values(PlistFormat::xml, PlistFormat::binary),
                         [](auto const& info) { return info.param == PlistFormat::xml ? "Xml" : "Binary"; });

TEST(Plist, DatesBecomeSecondsSince1970AndUidsIntegers)
{
    plist_t root = plist_new_array();
    plist_array_append_item(root, plist_new_date(0, 500000));
    plist_array_append_item(root, plist_new_uid(7));
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    Value::Bytes bytes(bin, bin + length);
    plist_to_bin_free(bin);

    auto decoded = valueFromPlist(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, Value::array({ 978307200.5, 7 }));
}

// Values hold UTF-8: a list's ill-formed texts would reach the screen, or fail to be written back.
TEST(Plist, TextsThatAreNotUtf8ReadWithReplacementCharacters)
{
    auto decoded = valueFromPlist(bytesOf("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k\xfe</key>"
                                          "<string>a\xff" "b</string><key>ok</key><string>caf\xc3\xa9</string></dict></plist>"));
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(*decoded, Value::dictionary({ { "k\uFFFD", "a\uFFFDb" }, { "ok", "caf\u00e9" } }));
}

// The library would abort the process reading a dictionary key that holds a NUL, which only a
// binary list can write: such a list is refused as corrupt, and its values may still hold one.
TEST(Plist, ABinaryListWhoseKeyHoldsANulIsRefused)
{
    auto listWithKey = [](char const* key, std::size_t length) {
        // {key: 1}: the dictionary, the key as a one-byte string, the integer; then the offsets
        // and the trailer (1-byte offsets and references, three objects, the top one 0).
        Value::Bytes bytes { 'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD1, 1, 2, std::uint8_t(0x50 | length) };
        bytes.insert(bytes.end(), key, key + length);
        auto const integer = bytes.size();
        bytes.insert(bytes.end(), { 0x10, 1 });
        auto const table = bytes.size();
        bytes.insert(bytes.end(), { 8, 11, std::uint8_t(integer) });
        Value::Bytes trailer(32, 0);
        trailer[6] = 1;
        trailer[7] = 1;
        trailer[15] = 3;
        trailer[31] = std::uint8_t(table);
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        return bytes;
    };
    auto plain = valueFromPlist(listWithKey("key", 3));
    ASSERT_TRUE(plain) << plain.error().description();
    EXPECT_EQ(*plain, Value::dictionary({ { "key", 1 } }));

    auto withNul = valueFromPlist(listWithKey("k\0y", 3));
    ASSERT_FALSE(withNul);
    EXPECT_EQ(withNul.error().code, NSPropertyListReadCorruptError);
}

TEST(Plist, CorruptInputFails)
{
    for (auto const& text : { std::string(), std::string("not a plist"), std::string("bplist00\x01\x02", 10),
                              std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key>") }) {
        SCOPED_TRACE(text);
        auto decoded = valueFromPlist(bytesOf(text));
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().domain, "NSCocoaErrorDomain");
        EXPECT_EQ(decoded.error().code, NSPropertyListReadCorruptError);
    }
}

}
}
