#pragma once

// Decoded sound a player item holds: interleaved frames in the output device's format, from one
// frame of the source on, kept as the chunks its loader sent. Chunks are shared, never copied:
// appending one, dropping played sound from the front and copying the whole (the item's copy
// of the source's start) move no samples.
//
// Threading: one thread at a time.

#include "platform/avfoundation/sound_frames.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace avfoundation {

class HeldSound {
public:
    using Chunk = std::shared_ptr<SoundFrames const>;

    // Holds nothing, from `frame` on.
    explicit HeldSound(std::size_t frame = 0) : m_from(frame) { }

    // The source frames [from, end) are held.
    std::size_t from() const { return m_from; }
    std::size_t end() const { return m_end; }
    bool empty() const { return m_end == m_from; }
    std::size_t frames() const { return m_end - m_from; }

    // Holds `frames` of `chunk` from its frame `first` on, after what it holds.
    void append(Chunk chunk, std::size_t first, std::size_t frames);
    // Forgets what lies before `frame` (at most all it holds).
    void dropBefore(std::size_t frame);
    // The source frames [first, last) within what is held, in order, as contiguous pieces.
    std::vector<std::span<std::int16_t const>> pieces(std::size_t first, std::size_t last) const;

private:
    struct Piece {
        Chunk chunk;
        // In frames within the chunk.
        std::size_t first;
        std::size_t frames;
    };

    std::deque<Piece> m_pieces;
    std::size_t m_from;
    std::size_t m_end { m_from };
};

}
