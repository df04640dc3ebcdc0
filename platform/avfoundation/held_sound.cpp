/*
 * Keeps a queue of pieces, each a run of frames inside a shared chunk, with m_from and m_end
 * bounding the source frames held. append grows the back, dropBefore trims the front, and pieces
 * maps a source range back onto chunk samples.
 */
#include "platform/avfoundation/held_sound.h"

#include "platform/avfoundation/audio_output_device.h"

#include <algorithm>

namespace avfoundation {

namespace {

// Frames are interleaved with one sample per output channel, so every frame offset is multiplied
// by this to reach samples.
constexpr std::size_t kSamplesPerFrame = AudioOutputDevice::kChannels;

}

void HeldSound::append(Chunk chunk, std::size_t first, std::size_t frames)
{
    if (frames == 0)
        return;
    m_pieces.push_back({ std::move(chunk), first, frames });
    m_end += frames;
}

void HeldSound::dropBefore(std::size_t frame)
{
    frame = std::min(frame, m_end);
    while (m_from < frame) {
        auto& front = m_pieces.front();
        // A piece that lies wholly before `frame` is popped. A piece that straddles it is trimmed
        // at its start, and that ends the loop.
        auto const dropped = std::min(front.frames, frame - m_from);
        m_from += dropped;
        if (dropped == front.frames) {
            m_pieces.pop_front();
            continue;
        }
        front.first += dropped;
        front.frames -= dropped;
    }
}

std::vector<std::span<std::int16_t const>> HeldSound::pieces(std::size_t first, std::size_t last) const
{
    first = std::max(first, m_from);
    last = std::min(last, m_end);
    std::vector<std::span<std::int16_t const>> found;
    // `start` is the source frame at which the current piece begins, and it advances by each
    // piece's length.
    std::size_t start = m_from;
    for (auto const& piece : m_pieces) {
        if (start >= last)
            break;
        std::size_t const end = start + piece.frames;
        if (end > first) {
            std::size_t const from = std::max(first, start) - start;
            std::size_t const to = std::min(last, end) - start;
            found.emplace_back(piece.chunk->data() + (piece.first + from) * kSamplesPerFrame, (to - from) * kSamplesPerFrame);
        }
        start = end;
    }
    return found;
}

}
