#pragma once

// The LZW-coded palette indexes of one GIF frame, decoded row by row as the coded blocks come:
// besides its code table it holds a row and the longest string a code can stand for. Faster
// than giflib's own line decoder, which builds each string on a stack and copies it out again:
// here each string is written once, back to front, where it belongs. A value; one thread.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TGZGIFLZWDecoder {
public:
    // Hands out the next coded block, valid until the next call; false when there is none.
    using NextBlock = std::function<bool(std::span<std::uint8_t const>&)>;

    // The frame's minimum code size as stored (1 to 11 are decoded) and its row length.
    TGZGIFLZWDecoder(int minimumCodeSize, int rowLength, NextBlock next);

    enum class Status { row, ended, damaged };
    // The next row of rowLength indexes, valid until the next call. `ended` when the data's end
    // code came first (the rest of the frame stays undrawn), `damaged` for a code that cannot
    // be, a code size out of range or data that stops without its end code.
    Status nextRow(std::uint8_t const*& row);

private:
    void reset();
    // -1 when the data has run out.
    int readCode();
    void decodeCode();

    static constexpr int kMaxCodes = 4096;

    NextBlock m_next;
    std::span<std::uint8_t const> m_block;
    std::uint64_t m_bits { 0 };
    int m_bitCount { 0 };

    int m_minimumCodeSize;
    int m_clear;
    int m_codeSize { 0 };
    int m_nextCode { 0 };
    int m_previous { -1 };
    Status m_status { Status::row };

    std::array<std::uint16_t, kMaxCodes> m_prefix {};
    std::array<std::uint8_t, kMaxCodes> m_suffix {};
    std::array<std::uint8_t, kMaxCodes> m_first {};
    std::array<std::uint16_t, kMaxCodes> m_length {};

    int m_rowLength;
    // The row being filled and what the last string wrote past it.
    std::vector<std::uint8_t> m_out;
    std::size_t m_filled { 0 };
    std::size_t m_handedOut { 0 };
};
