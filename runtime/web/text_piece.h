#pragma once

// Text on its way to a page, held where it was made: strings of its own and ranges of byte
// buffers it keeps alive (received body chunks), in order, so that it crosses without a copy.
// Each part holds whole characters.
//
// Not changed once handed on; a copy shares the buffers.

#include "platform/objc/object.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class NSData;
}

namespace runtime {

class TextPiece {
public:
    TextPiece();
    TextPiece(std::string text);
    ~TextPiece();
    TextPiece(TextPiece const&);
    TextPiece& operator=(TextPiece const&);
    TextPiece(TextPiece&&) noexcept;
    TextPiece& operator=(TextPiece&&) noexcept;

    void append(std::string text);
    // Bytes [begin, end) of the data, which must not change while the piece lives.
    void append(Ref<foundation::NSData> bytes, std::size_t begin, std::size_t end);

    // The parts in order: together, the text.
    std::vector<std::string_view> parts() const;
    std::string joined() const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Its maker found the text well-formed UTF-8: whoever takes it need not look again.
    void setKnownWellFormed() { m_wellFormed = true; }
    bool isKnownWellFormed() const { return m_wellFormed; }

private:
    struct Part {
        std::string text;
        Ref<foundation::NSData> bytes;
        std::size_t begin { 0 };
        std::size_t end { 0 };
    };
    static std::string_view viewOf(Part const&);

    std::vector<Part> m_parts;
    bool m_wellFormed { false };
};

}
