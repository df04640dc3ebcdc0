/*
 * Checks the incremental body text decoder through a wrapper that joins each piece taken from it,
 * as a page keeps the text. Bytes are appended in chunks. takeText() hands out only the text not
 * yet taken, or nothing when the bytes so far do not decode, for instance when they end inside a
 * character or hold a malformed sequence. The tests require three things: chunk boundaries never
 * change the result, pieces from received chunks point into those chunks except for a character
 * split across two of them, and a malformed body stays undecodable.
 */
#include "bridge/xhr/body_text_decoder.h"

#include "platform/foundation/ns_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::span<std::uint8_t const> bytesOf(std::string_view text)
{
    // A view over the text's own bytes with no copy, so the text must outlive the call that uses
    // the view.
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

// The decoder with its pieces joined, as a page keeps them: the whole text so far.
class WholeText {
public:
    explicit WholeText(TGXHRTextEncoding encoding = TGXHRTextEncodingUTF8) : m_decoder(encoding) { }

    void append(std::span<std::uint8_t const> bytes) { m_decoder.append(bytes); }
    // Returns nothing when the decoder has no text to give. Otherwise it records the piece and
    // returns all the text so far.
    std::optional<std::string> text()
    {
        auto piece = m_decoder.takeText();
        if (!piece)
            return std::nullopt;
        pieces.push_back(piece->joined());
        m_kept += piece->joined();
        return m_kept;
    }

    std::vector<std::string> pieces;

private:
    BodyTextDecoder m_decoder;
    std::string m_kept;
};

std::optional<std::string> decodedWhole(TGXHRTextEncoding encoding, std::string_view body)
{
    WholeText decoder(encoding);
    decoder.append(bytesOf(body));
    return decoder.text();
}

struct Body {
    char const* name;
    TGXHRTextEncoding encoding;
    std::string bytes;
    // The text of the whole body; null when it does not decode.
    char const* text;
};

std::vector<Body> const kBodies = {
    { "utf8 mixed widths", TGXHRTextEncodingUTF8, "a\xC3\xBC\xE4\xB8\x96\xF0\x9F\x98\x80z", "aü世😀z" },
    { "utf8 ends inside a character", TGXHRTextEncodingUTF8, "ok\xE4\xB8", nullptr },
    { "utf8 stray continuation byte", TGXHRTextEncodingUTF8, "a\x80z", nullptr },
    { "utf8 overlong form", TGXHRTextEncodingUTF8, "a\xC0\xAFz", nullptr },
    { "utf8 surrogate", TGXHRTextEncodingUTF8, "a\xED\xA0\x80z", nullptr },
    { "gbk read as utf8", TGXHRTextEncodingUTF8, "\xC4\xE3\xBA\xC3", nullptr },
    { "gb18030 two and four byte characters", TGXHRTextEncodingGB18030, "a\xC4\xE3\xBA\xC3\x81\x30\x81\x30z", "a你好\u0080z" },
    { "gb18030 ends inside a character", TGXHRTextEncodingGB18030, "a\xC4", nullptr },
    { "gb18030 invalid byte", TGXHRTextEncodingGB18030, "a\xFFz", nullptr },
    { "empty", TGXHRTextEncodingUTF8, "", "" },
};

// Every way of cutting the body in two chunks, and byte by byte, gives at each point what
// decoding the whole so far gives.
TEST(BodyTextDecoder, EachPrefixDecodesAsTheWholePrefixWouldWhereverTheChunksSplit)
{
    for (auto const& body : kBodies) {
        SCOPED_TRACE(body.name);
        auto whole = decodedWhole(body.encoding, body.bytes);
        EXPECT_EQ(whole, body.text ? std::optional<std::string>(body.text) : std::nullopt);

        // cut runs up to the body's size inclusive, so an empty first chunk and an empty second
        // chunk are both tried.
        for (std::size_t cut = 0; cut <= body.bytes.size(); ++cut) {
            WholeText decoder(body.encoding);
            std::string_view const all(body.bytes);
            decoder.append(bytesOf(all.substr(0, cut)));
            // The first chunk must decode exactly as that prefix alone would. For "utf8 ends
            // inside a character", a cut after "ok" gives "ok", while the whole body gives
            // nothing.
            EXPECT_EQ(decoder.text(), decodedWhole(body.encoding, all.substr(0, cut))) << "cut at " << cut;
            decoder.append(bytesOf(all.substr(cut)));
            EXPECT_EQ(decoder.text(), whole) << "cut at " << cut;
        }

        WholeText byteByByte(body.encoding);
        for (char const c : body.bytes)
            byteByByte.append(bytesOf(std::string_view(&c, 1)));
        // Byte by byte, only the final text is compared.
        EXPECT_EQ(byteByByte.text(), whole);
    }
}

TEST(BodyTextDecoder, PrefixesOfAValidBodyDecodeOnlyOnCharacterBoundaries)
{
    std::string const body = "\xE4\xB8\x96\xE7\x95\x8C";
    std::vector<bool> decodes;
    WholeText decoder;
    for (char const c : body) {
        decoder.append(bytesOf(std::string_view(&c, 1)));
        decodes.push_back(decoder.text().has_value());
    }
    // Text appears only after the third and the sixth byte, where the expected pattern puts the
    // character boundaries.
    EXPECT_EQ(decodes, (std::vector<bool> { false, false, true, false, false, true }));
    EXPECT_EQ(decoder.text(), std::optional<std::string>("世界"));
    // Each piece of text is handed out once; the last take found nothing new.
    EXPECT_EQ(decoder.pieces, (std::vector<std::string> { "世", "界", "" }));
}

// Text from received chunks goes on as ranges of them: a character cut between two chunks is
// the one part of its own, the rest of each chunk is its bytes where they are.
TEST(BodyTextDecoder, TextFromReceivedChunksIsHandedOutWithoutACopy)
{
    auto chunk = [](std::string_view text) { return foundation::NSData::create(foundation::NSData::Bytes(text.begin(), text.end())); };
    auto bytesOf = [](Ref<foundation::NSData> const& data, std::size_t from) {
        return static_cast<void const*>(data->bytes().data() + from);
    };
    // The first chunk ends on a character boundary. The second stops inside a character that the
    // third completes.
    auto const whole = chunk("a\xC3\xBC\xF0\x9F\x98\x80 ");
    auto const cut = chunk("z\xE4\xB8");
    auto const rest = chunk("\x96!");
    BodyTextDecoder decoder;
    std::string kept;
    auto take = [&](Ref<foundation::NSData> const& data) {
        decoder.append(data);
        auto piece = decoder.takeText();
        if (piece)
            kept += piece->joined();
        return piece;
    };

    auto piece = take(whole);
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->parts().size(), 1u);
    // A chunk of complete characters comes back as one part at the chunk's own address.
    EXPECT_EQ(static_cast<void const*>(piece->parts()[0].data()), bytesOf(whole, 0));
    EXPECT_TRUE(piece->isKnownWellFormed());
    EXPECT_FALSE(take(cut));
    // Three parts: the leading byte of the cut chunk in place, the split character as bytes of its
    // own, and the rest of the last chunk from its second byte.
    piece = take(rest);
    ASSERT_TRUE(piece);
    auto const parts = piece->parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(static_cast<void const*>(parts[0].data()), bytesOf(cut, 0));
    EXPECT_EQ(parts[1], "\xE4\xB8\x96");
    EXPECT_EQ(static_cast<void const*>(parts[2].data()), bytesOf(rest, 1));
    EXPECT_EQ(piece->joined(), "z\xE4\xB8\x96!");
    // Appending the first chunk again still decodes, and the kept text is the three chunks in
    // order.
    EXPECT_TRUE(take(whole));
    EXPECT_EQ(kept, "a\xC3\xBC\xF0\x9F\x98\x80 z\xE4\xB8\x96!a\xC3\xBC\xF0\x9F\x98\x80 ");

    // A malformed start blocks all later text, even when a well-formed chunk follows.
    BodyTextDecoder malformed;
    malformed.append(chunk("ok\xFF"));
    malformed.append(whole);
    EXPECT_FALSE(malformed.takeText());
}

TEST(BodyTextDecoder, AMalformedBodyNeverDecodesAgain)
{
    WholeText decoder;
    decoder.append(bytesOf("ok\xFF"));
    decoder.append(bytesOf("more text"));
    EXPECT_FALSE(decoder.text());
}

}
