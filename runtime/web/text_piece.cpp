#include "runtime/web/text_piece.h"

#include "platform/foundation/ns_data.h"

#include <utility>

namespace runtime {

TextPiece::TextPiece() = default;

TextPiece::TextPiece(std::string text)
    : m_text(std::move(text))
{
}

TextPiece::TextPiece(Ref<foundation::NSData> bytes, std::size_t begin, std::size_t end)
    : m_bytes(std::move(bytes))
    , m_begin(begin)
    , m_end(end)
{
}

TextPiece TextPiece::wellFormed(std::string text)
{
    TextPiece piece(std::move(text));
    piece.m_wellFormed = true;
    return piece;
}

TextPiece TextPiece::wellFormed(Ref<foundation::NSData> bytes, std::size_t begin, std::size_t end)
{
    TextPiece piece(std::move(bytes), begin, end);
    piece.m_wellFormed = true;
    return piece;
}

TextPiece::~TextPiece() = default;
TextPiece::TextPiece(TextPiece const&) = default;
TextPiece& TextPiece::operator=(TextPiece const&) = default;
TextPiece::TextPiece(TextPiece&&) noexcept = default;
TextPiece& TextPiece::operator=(TextPiece&&) noexcept = default;

std::string_view TextPiece::view() const
{
    if (!m_bytes)
        return m_text;
    return std::string_view(reinterpret_cast<char const*>(m_bytes->bytes().data()) + m_begin, m_end - m_begin);
}

}
