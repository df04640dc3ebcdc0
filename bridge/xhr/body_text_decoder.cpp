/*
 * Turns response body bytes into UTF-8 text chunk by chunk, keeping in m_tail the bytes of a
 * character that has not fully arrived. Both append overloads feed decode, which does nothing once
 * m_malformed is set and otherwise routes to decodeUtf8, which validates and keeps ranges of
 * received chunks, or decodeGB18030, which runs iconv over the tail plus the new bytes. takeText
 * hands out the accumulated text only while the tail is empty and no sequence was refused.
 */
#include "bridge/xhr/body_text_decoder.h"

#include "platform/foundation/ns_data.h"
#include "platform/foundation/utf8.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <utility>

namespace {

// The value iconv_open returns when it cannot make a converter.
iconv_t const kNoConverter = reinterpret_cast<iconv_t>(-1);

// How many bytes the UTF-8 sequence led by this byte has; 1 for bytes that cannot lead one,
// which validation then refuses.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Where the last sequence starts when the bytes stop before its end; the size when they end
// on a character boundary.
std::size_t utf8UnfinishedStart(std::string_view bytes)
{
    // Only the last three bytes are looked at, since a sequence of at most four bytes that starts
    // further back is already complete. For the bytes 61 E4 B8 the loop skips B8, meets the lead
    // E4, which needs 3 bytes with only 2 present, and returns 1.
    std::size_t const earliest = bytes.size() > 3 ? bytes.size() - 3 : 0;
    for (std::size_t at = bytes.size(); at > earliest; --at) {
        auto const byte = static_cast<unsigned char>(bytes[at - 1]);
        if ((byte & 0xC0) == 0x80)
            continue;
        return utf8SequenceLength(byte) > bytes.size() - (at - 1) ? at - 1 : bytes.size();
    }
    return bytes.size();
}

}

void BodyTextDecoder::CloseConverter::operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }

BodyTextDecoder::BodyTextDecoder(TGXHRTextEncoding encoding)
    : m_encoding(encoding)
{
    if (encoding != TGXHRTextEncodingGB18030)
        return;
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    // Without GB18030 in iconv the decoder is malformed from the start, so decodeGB18030 never
    // runs with a null converter.
    if (converter == kNoConverter)
        m_malformed = true;
    else
        m_converter.reset(converter);
}

BodyTextDecoder::~BodyTextDecoder() = default;
BodyTextDecoder::BodyTextDecoder(BodyTextDecoder&&) noexcept = default;
BodyTextDecoder& BodyTextDecoder::operator=(BodyTextDecoder&&) noexcept = default;

void BodyTextDecoder::append(Ref<foundation::NSData> const& chunk) { decode(chunk->bytes(), chunk); }

void BodyTextDecoder::append(std::span<std::uint8_t const> bytes) { decode(bytes, nullptr); }

void BodyTextDecoder::decode(std::span<std::uint8_t const> bytes, Ref<foundation::NSData> const& chunk)
{
    // Empty input changes nothing, and once malformed every later byte is ignored.
    if (m_malformed || bytes.empty())
        return;
    std::string_view const text(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    if (m_encoding == TGXHRTextEncodingGB18030)
        decodeGB18030(text);
    else
        decodeUtf8(text, chunk);
}

std::optional<runtime::TextPiece> BodyTextDecoder::takeText()
{
    if (!decodes())
        return std::nullopt;
    auto text = std::exchange(m_text, runtime::TextPiece());
    // UTF-8 was checked on its way in; what iconv wrote is looked at by whoever takes it.
    if (m_encoding == TGXHRTextEncodingUTF8)
        text.setKnownWellFormed();
    return text;
}

void BodyTextDecoder::decodeUtf8(std::string_view bytes, Ref<foundation::NSData> const& chunk)
{
    std::size_t at = 0;
    // The character the last chunk left open takes its remaining bytes first.
    if (!m_tail.empty()) {
        // The tail always starts at a lead byte, so its expected length minus its size is what is
        // missing. With E4 B8 held and a chunk AD 62, missing is 1, the three bytes complete and
        // validate, and decoding resumes at 62.
        std::size_t const missing = utf8SequenceLength(static_cast<unsigned char>(m_tail.front())) - m_tail.size();
        at = std::min(missing, bytes.size());
        m_tail.append(bytes.substr(0, at));
        // The chunk was too short to finish the character, so all of it waits in the tail.
        if (at < missing)
            return;
        if (!foundation::isValidUtf8(m_tail)) {
            m_malformed = true;
            return;
        }
        m_text.append(std::exchange(m_tail, std::string()));
    }
    // complete marks the end of whole characters from at; whatever follows becomes the new tail.
    std::size_t const complete = at + utf8UnfinishedStart(bytes.substr(at));
    if (!foundation::isValidUtf8(bytes.substr(at, complete - at))) {
        m_malformed = true;
        return;
    }
    if (chunk)
        m_text.append(chunk, at, complete);
    else
        m_text.append(std::string(bytes.substr(at, complete - at)));
    m_tail.assign(bytes.substr(complete));
}

void BodyTextDecoder::decodeGB18030(std::string_view bytes)
{
    m_tail.append(bytes);
    auto converter = static_cast<iconv_t>(m_converter.get());
    char* in = m_tail.data();
    std::size_t inLeft = m_tail.size();
    std::string text;
    while (inLeft > 0) {
        // A GB18030 character takes at most 4 bytes and at most 4 UTF-8 bytes.
        std::size_t const start = text.size();
        // Twice the remaining input plus four gives room for the output, so 10 input bytes grow
        // the buffer by 24; on E2BIG the loop grows it again and goes on.
        text.resize(start + inLeft * 2 + 4);
        char* out = text.data() + start;
        std::size_t outLeft = text.size() - start;
        std::size_t const converted = iconv(converter, &in, &inLeft, &out, &outLeft);
        text.resize(text.size() - outLeft);
        if (converted != static_cast<std::size_t>(-1))
            break;
        // EINVAL means the input ends inside a character, so the remaining bytes stay in the tail
        // for the next chunk.
        if (errno == EINVAL)
            break;
        // Any other error, such as a refused sequence, marks the body malformed for good.
        if (errno != E2BIG) {
            m_malformed = true;
            return;
        }
    }
    m_text.append(std::move(text));
    // Only the consumed prefix leaves the tail; the inLeft bytes iconv did not take remain.
    m_tail.erase(0, m_tail.size() - inLeft);
}
