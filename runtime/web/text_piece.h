#pragma once

// A piece of text on its way to a page, held where it was made: a string of its own, or a range
// of a byte buffer it keeps alive (a received body chunk that decoded as it stands), so that it
// crosses without a copy. The text stays where it is when the piece moves.
//
// Immutable once made; a copy shares the buffer.

#include "platform/objc/object.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace foundation {
class NSData;
}

namespace runtime {

class TextPiece {
public:
    TextPiece();
    TextPiece(std::string text);
    // Bytes [begin, end) of the data, which must not change while the piece lives.
    TextPiece(Ref<foundation::NSData> bytes, std::size_t begin, std::size_t end);
    // Text its maker found well-formed UTF-8: whoever takes it need not look again.
    static TextPiece wellFormed(std::string text);
    static TextPiece wellFormed(Ref<foundation::NSData> bytes, std::size_t begin, std::size_t end);
    ~TextPiece();
    TextPiece(TextPiece const&);
    TextPiece& operator=(TextPiece const&);
    TextPiece(TextPiece&&) noexcept;
    TextPiece& operator=(TextPiece&&) noexcept;

    std::string_view view() const;
    std::size_t size() const { return view().size(); }
    bool isKnownWellFormed() const { return m_wellFormed; }

private:
    std::string m_text;
    Ref<foundation::NSData> m_bytes;
    std::size_t m_begin { 0 };
    std::size_t m_end { 0 };
    bool m_wellFormed { false };
};

}
