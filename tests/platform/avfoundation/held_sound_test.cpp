#include "platform/avfoundation/held_sound.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using avfoundation::HeldSound;

// Frames whose two samples are their source frame number and its negative.
HeldSound::Chunk framesFrom(std::size_t firstFrame, std::size_t frames)
{
    avfoundation::SoundFrames samples;
    for (std::size_t frame = firstFrame; frame < firstFrame + frames; ++frame) {
        samples.push_back(static_cast<std::int16_t>(frame));
        samples.push_back(static_cast<std::int16_t>(-static_cast<int>(frame)));
    }
    return std::make_shared<avfoundation::SoundFrames const>(std::move(samples));
}

// The source frame numbers the pieces hold, checking that each frame's two samples belong together.
std::vector<int> frameNumbers(std::vector<std::span<std::int16_t const>> const& pieces)
{
    std::vector<int> numbers;
    for (auto const piece : pieces) {
        for (std::size_t i = 0; i + 1 < piece.size(); i += 2) {
            EXPECT_EQ(piece[i + 1], -piece[i]);
            numbers.push_back(piece[i]);
        }
    }
    return numbers;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> numbers(static_cast<std::size_t>(last - first));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

TEST(HeldSound, PiecesHoldTheAskedFramesAcrossChunksAfterDrops)
{
    // Source frames 0-9, 10-19 and 20-29 in three chunks; the middle one held from its third frame
    // on, as after a restart whose target lies inside a chunk.
    HeldSound held(0);
    held.append(framesFrom(0, 10), 0, 10);
    held.append(framesFrom(8, 12), 2, 10);
    held.append(framesFrom(20, 10), 0, 10);
    ASSERT_EQ(held.end(), 30u);

    struct Case {
        std::size_t dropBefore;
        std::size_t first;
        std::size_t last;
        std::size_t from;
        std::vector<int> frames;
        std::size_t pieces;
    };
    // Drops accumulate from row to row.
    for (auto const& c : {
             Case { 0, 0, 30, 0, range(0, 30), 3 },
             Case { 0, 9, 11, 0, range(9, 11), 2 },
             Case { 0, 25, 40, 0, range(25, 30), 1 },
             Case { 4, 0, 12, 4, range(4, 12), 2 },
             Case { 10, 10, 20, 10, range(10, 20), 1 },
             Case { 13, 0, 21, 13, range(13, 21), 2 },
             Case { 29, 0, 30, 29, range(29, 30), 1 },
             Case { 50, 0, 30, 30, {}, 0 },
         }) {
        held.dropBefore(c.dropBefore);
        EXPECT_EQ(held.from(), c.from) << c.dropBefore;
        EXPECT_EQ(held.end(), 30u) << c.dropBefore;
        auto const pieces = held.pieces(c.first, c.last);
        EXPECT_EQ(pieces.size(), c.pieces) << c.dropBefore << " " << c.first;
        EXPECT_EQ(frameNumbers(pieces), c.frames) << c.dropBefore << " " << c.first;
    }
    EXPECT_TRUE(held.empty());
}

TEST(HeldSound, ACopySharesItsChunksAndDropsApart)
{
    HeldSound head(0);
    head.append(framesFrom(0, 10), 0, 10);
    head.append(framesFrom(10, 10), 0, 5);
    HeldSound held = head;
    held.append(framesFrom(15, 10), 0, 10);
    held.dropBefore(12);

    EXPECT_EQ(frameNumbers(head.pieces(0, 100)), range(0, 15));
    EXPECT_EQ(frameNumbers(held.pieces(0, 100)), range(12, 25));
    EXPECT_EQ(head.pieces(0, 15)[0].data(), HeldSound(head).pieces(0, 15)[0].data());
}

}
