/*
 * Tests conversion between the heap's text form, where each UTF-16 unit is written as its own
 * UTF-8 sequence, and well-formed UTF-8. utf8FromScriptText must join surrogate pairs, keep
 * four-byte forms, and give kReplacement for lone halves and ill-formed bytes. scriptTextFromUtf8
 * must split characters beyond the basic plane into pairs and round-trip. Further tests cover
 * isFaithfulScriptText and the length, write and check functions used on long text.
 */
#include "runtime/web/script_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    char const* label;
    std::string from;
    std::string to;
};

// Heap forms: each UTF-16 unit written as a UTF-8 sequence, surrogate halves included.
std::string const kGrinningHeap = "\xED\xA0\xBD\xED\xB8\x80"; // U+1F600 as D83D DE00
std::string const kGrinning = "\xF0\x9F\x98\x80";
std::string const kExtensionBHeap = "\xED\xA1\x82\xED\xBE\xB7"; // U+20BB7 as D842 DFB7
std::string const kExtensionB = "\xF0\xA0\xAE\xB7";
std::string const kReplacement = "\xEF\xBF\xBD";

class FromHeap : public ::testing::TestWithParam<TextCase> { };

TEST_P(FromHeap, GivesWellFormedUtf8)
{
    EXPECT_EQ(runtime::utf8FromScriptText(GetParam().from), GetParam().to);
}

// A high half before a valid pair gives one replacement, then the character. A reversed pair gives
// two, since each half stands alone. A cut sequence gives one replacement, while stray and
// overlong bytes give one per byte.
INSTANTIATE_TEST_SUITE_P(Cases, FromHeap,
    ::testing::Values(TextCase { "Ascii", "plain text", "plain text" },
        TextCase { "BasicPlane", "caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD", "caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD" },
        TextCase { "SurrogatePair", "a" + kGrinningHeap + "b", "a" + kGrinning + "b" },
        TextCase { "ExtensionB", kExtensionBHeap, kExtensionB },
        TextCase { "FourByteFormKept", kGrinning, kGrinning },
        TextCase { "LoneHigh", "x\xED\xA0\xBDy", "x" + kReplacement + "y" },
        TextCase { "LoneHighAtTheEnd", "x\xED\xA0\xBD", "x" + kReplacement },
        TextCase { "LoneLow", "\xED\xB8\x80", kReplacement },
        TextCase { "HighBeforeAPair", "\xED\xA0\xBD" + kGrinningHeap, kReplacement + kGrinning },
        TextCase { "PairReversed", "\xED\xB8\x80\xED\xA0\xBD", kReplacement + kReplacement },
        TextCase { "CutSequence", "a\xE4\xBD", "a" + kReplacement },
        TextCase { "StrayBytes", "\xFF\x80", kReplacement + kReplacement },
        TextCase { "Overlong", "\xC0\xAF", kReplacement + kReplacement }),
    [](auto const& info) { return std::string(info.param.label); });

// Two different page strings meet in one native text: that text is not faithful to either.
TEST(FaithfulText, IsWhatNoLoneSurrogateBecame)
{
    // A lone high half and a lone low half give the same text, so that output must not count as
    // faithful. A joined pair and plain text must count as faithful.
    auto const fromHigh = runtime::utf8FromScriptText("x\xED\xA0\xBD");
    auto const fromLow = runtime::utf8FromScriptText("x\xED\xB8\x80");
    EXPECT_EQ(fromHigh, fromLow);
    EXPECT_FALSE(runtime::isFaithfulScriptText(fromHigh));
    EXPECT_TRUE(runtime::isFaithfulScriptText(runtime::utf8FromScriptText("x" + kGrinningHeap)));
    EXPECT_TRUE(runtime::isFaithfulScriptText("caf\xC3\xA9"));
}

class IntoHeap : public ::testing::TestWithParam<TextCase> { };

TEST_P(IntoHeap, WritesSurrogatePairs)
{
    EXPECT_EQ(runtime::scriptTextFromUtf8(GetParam().from), GetParam().to);
    // Also converts both the produced heap text and the expected one back to UTF-8; the two
    // results must be equal.
    EXPECT_EQ(runtime::utf8FromScriptText(runtime::scriptTextFromUtf8(GetParam().from)), runtime::utf8FromScriptText(GetParam().to));
}

// UTF-8 input that encodes a surrogate must not pass through as a heap half. Each of its three
// bytes becomes a replacement.
INSTANTIATE_TEST_SUITE_P(Cases, IntoHeap,
    ::testing::Values(TextCase { "Ascii", "plain text", "plain text" },
        TextCase { "BasicPlane", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD" },
        TextCase { "Emoji", "<" + kGrinning + ">", "<" + kGrinningHeap + ">" },
        TextCase { "ExtensionB", kExtensionB + kGrinning, kExtensionBHeap + kGrinningHeap },
        TextCase { "IllFormed", "a\xFF" + kGrinning, "a" + kReplacement + kGrinningHeap },
        TextCase { "EncodedSurrogate", "\xED\xA0\xBD", kReplacement + kReplacement + kReplacement }),
    [](auto const& info) { return std::string(info.param.label); });

// Long text is scanned eight bytes at a time: a character outside the plane is found at every
// place in a word, and the heap text written into the caller's memory fills it exactly.
TEST(IntoHeapMemory, FindsFourByteCharactersAtEveryOffsetOfLongText)
{
    // Offsets 0 to 23 span three eight-byte words, so the four-byte character lands at every
    // position within a word. Each four-byte character grows to six bytes: at offset 0 the text is
    // 4 + 19 + 4 + 2 = 29 bytes and the heap 33.
    for (std::size_t offset = 0; offset < 24; ++offset) {
        std::string const text = std::string(offset, 'a') + kGrinning + std::string(19, 'b') + kExtensionB + "\xC3\xA9";
        std::string const heap = std::string(offset, 'a') + kGrinningHeap + std::string(19, 'b') + kExtensionBHeap + "\xC3\xA9";
        ASSERT_EQ(runtime::scriptTextLength(text), heap.size()) << offset;
        // The trailing '#' must survive, so writeScriptText must write exactly scriptTextLength
        // bytes and no terminator.
        std::string written(heap.size() + 1, '#');
        runtime::writeScriptText(text, written.data());
        EXPECT_EQ(written, heap + "#") << offset;
        EXPECT_FALSE(runtime::isScriptText(text)) << offset;
        EXPECT_TRUE(runtime::isScriptText(std::string(offset, 'a') + "\xE4\xBD\xA0" + std::string(19, 'b'))) << offset;
    }
}

}
