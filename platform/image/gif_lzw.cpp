/*
 * Turns one frame's coded blocks into rows of palette indexes: nextRow calls decodeCode until a
 * row is full, decodeCode takes codes from readCode, which pulls bytes through the NextBlock
 * callback, and writes each code's string straight into m_out. The tables grow with each code and
 * start over at each clear code.
 */
#include "platform/image/gif_lzw.h"

#include <cstring>

TGZGIFLZWDecoder::TGZGIFLZWDecoder(int minimumCodeSize, int rowLength, NextBlock next)
    : m_next(std::move(next))
    , m_minimumCodeSize(minimumCodeSize)
    , m_clear(1 << (minimumCodeSize >= 1 && minimumCodeSize <= 11 ? minimumCodeSize : 1))
    , m_rowLength(rowLength)
    , m_out(static_cast<std::size_t>(rowLength) + kMaxCodes + 1)
{
    if (minimumCodeSize < 1 || minimumCodeSize > 11 || rowLength <= 0)
        m_status = Status::damaged;
    for (int i = 0; i < m_clear; ++i) {
        m_suffix[i] = static_cast<std::uint8_t>(i);
        m_first[i] = static_cast<std::uint8_t>(i);
        m_length[i] = 1;
    }
    reset();
}

void TGZGIFLZWDecoder::reset()
{
    m_codeSize = m_minimumCodeSize + 1;
    m_nextCode = m_clear + 2;
    m_previous = -1;
}

int TGZGIFLZWDecoder::readCode()
{
    while (m_bitCount < m_codeSize) {
        while (m_block.empty()) {
            if (!m_next(m_block))
                return -1;
        }
        // As many bytes as fit, so most codes need no call here.
        while (!m_block.empty() && m_bitCount <= 56) {
            m_bits |= std::uint64_t(m_block.front()) << m_bitCount;
            m_bitCount += 8;
            m_block = m_block.subspan(1);
        }
    }
    int const code = static_cast<int>(m_bits & ((std::uint64_t(1) << m_codeSize) - 1));
    m_bits >>= m_codeSize;
    m_bitCount -= m_codeSize;
    return code;
}

void TGZGIFLZWDecoder::decodeCode()
{
    int const code = readCode();
    if (code < 0) {
        m_status = Status::damaged;
        return;
    }
    if (code == m_clear) {
        reset();
        return;
    }
    if (code == m_clear + 1) {
        m_status = Status::ended;
        return;
    }
    if (m_previous < 0) {
        if (code > m_clear) {
            m_status = Status::damaged;
            return;
        }
        m_out[m_filled++] = static_cast<std::uint8_t>(code);
        m_previous = code;
        return;
    }
    // A code may name at most the entry about to be made, whose string is the previous one plus
    // that string's own first byte.
    if (code > m_nextCode || (code == m_nextCode && m_nextCode == kMaxCodes)) {
        m_status = Status::damaged;
        return;
    }
    // A full table takes no more strings until the next clear code.
    if (m_nextCode < kMaxCodes) {
        int const entry = m_nextCode++;
        m_prefix[entry] = static_cast<std::uint16_t>(m_previous);
        m_suffix[entry] = code < entry ? m_first[code] : m_first[m_previous];
        m_first[entry] = m_first[m_previous];
        m_length[entry] = static_cast<std::uint16_t>(m_length[m_previous] + 1);
        // E.g. minimum size 8: codes start at 9 bits; once entry 511 is made the next is 512 and
        // codes grow to 10 bits.
        if (m_nextCode == (1 << m_codeSize) && m_codeSize < 12)
            ++m_codeSize;
    }
    int const length = m_length[code];
    // The string is written from its last byte back along the prefix chain to its root, e.g.
    // length 3 fills m_filled+2, +1, then +0.
    std::uint8_t* out = m_out.data() + m_filled + length - 1;
    int link = code;
    while (link > m_clear + 1) {
        *out-- = m_suffix[link];
        link = m_prefix[link];
    }
    *out = static_cast<std::uint8_t>(link);
    m_filled += static_cast<std::size_t>(length);
    m_previous = code;
}

TGZGIFLZWDecoder::Status TGZGIFLZWDecoder::nextRow(std::uint8_t const*& row)
{
    auto const rowLength = static_cast<std::size_t>(m_rowLength);
    if (m_handedOut) {
        // What the last string wrote past the handed-out row starts the next one.
        std::memmove(m_out.data(), m_out.data() + m_handedOut, m_filled - m_handedOut);
        m_filled -= m_handedOut;
        m_handedOut = 0;
    }
    while (m_filled < rowLength && m_status == Status::row)
        decodeCode();
    // A row cut short is never handed out.
    if (m_filled < rowLength)
        return m_status;
    m_handedOut = rowLength;
    row = m_out.data();
    return Status::row;
}
