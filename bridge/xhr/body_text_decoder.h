#pragma once

// Decodes a response body into text as its chunks arrive, so that at every point the text is
// what decoding the whole body received so far would give, at a cost that grows with the
// body's length only. The text is handed out in pieces (takeText), so it is kept once, by
// whoever takes it; UTF-8 from received chunks is handed out as ranges of those chunks, without
// a copy. The whole so far decodes when it holds only sequences the charset
// allows and does not end inside a character; once it holds a sequence the charset does not
// allow it never decodes again. GB18030 goes through iconv; where iconv lacks it, no body
// decodes as GB18030.
//
// Not thread-safe; movable, not copyable.

#include "platform/objc/object.h"
#include "runtime/web/text_piece.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace foundation {
class NSData;
}

// The XHR connection's textEncoding values.
enum TGXHRTextEncoding : std::int64_t {
    TGXHRTextEncodingGB18030 = 0,
    TGXHRTextEncodingUTF8 = 1,
};

class BodyTextDecoder {
public:
    explicit BodyTextDecoder(TGXHRTextEncoding = TGXHRTextEncodingUTF8);
    ~BodyTextDecoder();
    BodyTextDecoder(BodyTextDecoder&&) noexcept;
    BodyTextDecoder& operator=(BodyTextDecoder&&) noexcept;

    // The bytes that follow the body so far; what they decode to is copied.
    void append(std::span<std::uint8_t const> bytes);
    // The same for a received chunk, whose UTF-8 the text keeps in place of a copy; the chunk
    // must not change afterwards.
    void append(Ref<foundation::NSData> const& chunk);
    // Whether the whole body so far decodes.
    bool decodes() const { return !m_malformed && m_tail.empty(); }
    // The text decoded since the last take (UTF-8); none while the whole so far does not
    // decode, when the text stays for a later take.
    std::optional<runtime::TextPiece> takeText();

private:
    // `chunk` holds the bytes when they come as a received chunk, else null.
    void decode(std::span<std::uint8_t const> bytes, Ref<foundation::NSData> const& chunk);
    // Each decodes the bytes after m_tail onto m_text, keeping an unfinished last character in
    // m_tail; UTF-8 from a chunk stays in it.
    void decodeUtf8(std::string_view bytes, Ref<foundation::NSData> const& chunk);
    void decodeGB18030(std::string_view bytes);

    struct CloseConverter {
        void operator()(void* converter) const;
    };

    TGXHRTextEncoding m_encoding;
    // iconv's descriptor (an iconv_t) for GB18030; null for UTF-8.
    std::unique_ptr<void, CloseConverter> m_converter;
    // Decoded and not taken yet.
    runtime::TextPiece m_text;
    // Bytes of a character still being received.
    std::string m_tail;
    bool m_malformed { false };
};
