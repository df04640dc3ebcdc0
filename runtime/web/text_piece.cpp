/*
 * Holds text as an ordered list of parts, each either an owned string or a byte range of a
 * retained NSData. parts, joined and size all read through viewOf, so both kinds look alike to
 * readers. Empty appends add no part, so an empty piece has no parts.
 */
#include "runtime/web/text_piece.h"

#include "platform/foundation/ns_data.h"

#include <utility>

namespace runtime {

TextPiece::TextPiece() = default;

TextPiece::TextPiece(std::string text) { append(std::move(text)); }

TextPiece::~TextPiece() = default;
TextPiece::TextPiece(TextPiece const&) = default;
TextPiece& TextPiece::operator=(TextPiece const&) = default;
TextPiece::TextPiece(TextPiece&&) noexcept = default;
TextPiece& TextPiece::operator=(TextPiece&&) noexcept = default;

void TextPiece::append(std::string text)
{
    if (!text.empty())
        m_parts.push_back({ std::move(text), nullptr, 0, 0 });
}

void TextPiece::append(Ref<foundation::NSData> bytes, std::size_t begin, std::size_t end)
{
    if (end > begin)
        m_parts.push_back({ {}, std::move(bytes), begin, end });
}

std::string_view TextPiece::viewOf(Part const& part)
{
    if (!part.bytes)
        return part.text;
    // The view points into the data's own buffer and stays valid while this piece, or a copy that
    // shares the Ref, is alive.
    return std::string_view(reinterpret_cast<char const*>(part.bytes->bytes().data()) + part.begin, part.end - part.begin);
}

std::vector<std::string_view> TextPiece::parts() const
{
    std::vector<std::string_view> views;
    views.reserve(m_parts.size());
    for (auto const& part : m_parts)
        views.push_back(viewOf(part));
    return views;
}

std::string TextPiece::joined() const
{
    std::string text;
    // size() walks the parts once to reserve, so the appends below never reallocate.
    text.reserve(size());
    for (auto const& part : m_parts)
        text += viewOf(part);
    return text;
}

std::size_t TextPiece::size() const
{
    std::size_t size = 0;
    for (auto const& part : m_parts)
        size += viewOf(part).size();
    return size;
}

}
