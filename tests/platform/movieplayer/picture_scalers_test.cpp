#include "platform/movieplayer/picture_scalers.h"

#include "platform/ffmpeg/ffmpeg_handles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace movieplayer {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;
constexpr int kOutWidth = 40;
constexpr int kOutHeight = 22;

// A picture with a gradient of its own, so each differs from the others in every row.
ffmpeg::Frame picture(int index)
{
    ffmpeg::Frame frame(ffmpeg::av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    EXPECT_EQ(ffmpeg::av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane) {
        int const rows = plane ? kHeight / 2 : kHeight;
        int const columns = plane ? kWidth / 2 : kWidth;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] = std::uint8_t(16 + (index * 7 + x * 3 + y * (plane + 1)) % 200);
    }
    return frame;
}

// What one scaler with the loader's settings makes of the picture, in one call.
std::vector<std::uint8_t> scaledAlone(AVFrame const* frame)
{
    ffmpeg::Scaler scaler(ffmpeg::sws_getCachedContext(nullptr, kWidth, kHeight, AV_PIX_FMT_YUV420P, kOutWidth, kOutHeight,
        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    std::vector<std::uint8_t> rgba(std::size_t(kOutWidth) * kOutHeight * 4);
    std::uint8_t* const planes[4] = { rgba.data(), nullptr, nullptr, nullptr };
    int const strides[4] = { kOutWidth * 4, 0, 0, 0 };
    ffmpeg::sws_scale(scaler.get(), frame->data, frame->linesize, 0, kHeight, planes, strides);
    return rgba;
}

std::vector<std::optional<MovieFrame>> takeAll(PictureScalers& scalers)
{
    std::vector<std::optional<MovieFrame>> taken;
    while (scalers.pending() > 0) {
        scalers.waitForOldest();
        for (auto& frame : scalers.takeReady())
            taken.push_back(std::move(frame));
    }
    return taken;
}

// Several threads scale at once, yet the pictures come out in the order they went in, each as a
// scaler alone makes it; one that cannot be scaled comes out empty in its place.
TEST(PictureScalers, PicturesComeOutInOrderAsOneScalerMakesThem)
{
    constexpr int kCount = 24;
    constexpr int kUnscalable = 9;
    PictureScalers scalers(3, {});
    std::vector<ffmpeg::Frame> pictures;
    for (int i = 0; i < kCount; ++i) {
        pictures.push_back(picture(i));
        int const width = i == kUnscalable ? 0 : kOutWidth;
        ASSERT_TRUE(scalers.add(pictures.back().get(), width, kOutHeight, i / 30.0, 1 / 30.0));
    }
    EXPECT_EQ(scalers.pending(), std::size_t(kCount));
    auto const taken = takeAll(scalers);
    ASSERT_EQ(taken.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        if (i == kUnscalable) {
            EXPECT_FALSE(taken[i]);
            continue;
        }
        ASSERT_TRUE(taken[i]);
        EXPECT_DOUBLE_EQ(taken[i]->time, i / 30.0);
        EXPECT_DOUBLE_EQ(taken[i]->duration, 1 / 30.0);
        EXPECT_EQ(taken[i]->width, kOutWidth);
        EXPECT_EQ(taken[i]->height, kOutHeight);
        auto const expected = scaledAlone(pictures[i].get());
        ASSERT_EQ(taken[i]->rgba.size(), expected.size());
        EXPECT_EQ(std::memcmp(taken[i]->rgba.data(), expected.data(), expected.size()), 0);
    }
}

// After a clear (a seek), nothing added before it comes out, even what was being scaled then.
TEST(PictureScalers, AClearDropsEverythingAddedBefore)
{
    PictureScalers scalers(2, {});
    std::vector<ffmpeg::Frame> pictures;
    for (int i = 0; i < 12; ++i) {
        pictures.push_back(picture(i));
        ASSERT_TRUE(scalers.add(pictures.back().get(), kOutWidth, kOutHeight, i, 1));
    }
    scalers.clear();
    EXPECT_EQ(scalers.pending(), 0u);
    for (int i = 100; i < 103; ++i) {
        pictures.push_back(picture(i));
        ASSERT_TRUE(scalers.add(pictures.back().get(), kOutWidth, kOutHeight, i, 1));
    }
    auto const taken = takeAll(scalers);
    ASSERT_EQ(taken.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(taken[i]);
        EXPECT_EQ(taken[i]->time, 100 + i);
    }
    EXPECT_TRUE(scalers.takeReady().empty());
}

}
}
