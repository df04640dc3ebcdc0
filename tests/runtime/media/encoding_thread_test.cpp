/*
 * Drives an EncodingThread with ten 16×16 YUV420P frames and a scripted encoder. The encoder
 * records each frame's pts, or -1 for the null frame that finish sends, and fails at a chosen
 * call. Each row checks which frames reached the encoder and whether finish reports success.
 */
#include "platform/ffmpeg/encoding_thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ffmpeg::EncodingThread;

// Allocates a frame buffer for one picture. Each Picture is a temporary at its push, so it lives
// only until that push statement ends.
struct Picture {
    ffmpeg::Frame frame { av_frame_alloc() };
    explicit Picture(std::int64_t pts)
    {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 16;
        frame->height = 16;
        EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
        frame->pts = pts;
    }
};

// The encoder sees every frame in order, then the drain; once it fails, nothing more reaches it
// and the failure is what finishing answers.
TEST(EncodingThread, EncodesInOrderAndStopsAtTheFirstFailure)
{
    struct Row {
        int failAt;
        std::vector<std::int64_t> seen;
    };
    std::vector<std::int64_t> const all { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1 };
    // failAt is the zero-based call that fails: 3 stops after pts 3, 10 fails on the drain call
    // after all ten frames, and -1 never fails.
    for (auto const& row : { Row { -1, all }, Row { 3, { 0, 1, 2, 3 } }, Row { 10, all } }) {
        SCOPED_TRACE(row.failAt);
        std::vector<std::int64_t> seen;
        {
            EncodingThread encoding(
                [&](AVFrame const* frame) -> foundation::ErrorOr<void> {
                    seen.push_back(frame ? frame->pts : -1);
                    // seen.size() - 1 is the index of the current call, so failAt 3 fails on the
                    // fourth call, the one with pts 3.
                    if (static_cast<int>(seen.size()) - 1 == row.failAt)
                        return foundation::Error { "test", 1, "the encoder gave up" };
                    return {};
                },
                2);
            bool pushFailed = false;
            for (std::int64_t pts = 0; pts < 10; ++pts)
                pushFailed = !encoding.push(Picture(pts).frame.get()) || pushFailed;
            auto const finished = encoding.finish();
            EXPECT_EQ(finished.hasValue(), row.failAt < 0);
            // Push results are only required to succeed when the encoder never fails.
            if (row.failAt < 0)
                EXPECT_FALSE(pushFailed);
        }
        // Checked after the block, so the EncodingThread has already been destroyed.
        EXPECT_EQ(seen, row.seen);
    }
}

}
