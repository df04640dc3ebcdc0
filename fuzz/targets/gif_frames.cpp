// GIF compositing: the index and the reader agree on the screen and keep under the pixel cap;
// every composited screen is the file's size in RGBA, and the reader never yields more frames
// than the index counted whole.
#include "fuzz/fuzz_target.h"
#include "platform/image/gif_codec.h"

#include "tests/support/test_gifs.h"

namespace {

constexpr std::uint64_t kGifFuzzMaxPixels = std::uint64_t(1) << 20;
// Each frame costs a pass over the screen: enough frames to reach every disposal.
constexpr std::size_t kGifFuzzMaxFrames = 64;

}

VX_FUZZ_TARGET(gif_frames)
{
    auto index = TGZIndexGIF(input, kGifFuzzMaxPixels);
    auto reader = TGZGIFReader::open(input, kGifFuzzMaxPixels);
    if (!reader)
        return;
    VX_FUZZ_CHECK(index.hasValue());
    if (!index)
        return;
    VX_FUZZ_CHECK(static_cast<std::uint64_t>(index->width) * static_cast<std::uint64_t>(index->height) <= kGifFuzzMaxPixels);
    std::size_t frames = 0;
    while (frames < kGifFuzzMaxFrames) {
        auto screen = reader->next();
        if (!screen)
            break;
        ++frames;
        TGZBitmap const& bitmap = **screen;
        VX_FUZZ_CHECK(bitmap.width == index->width && bitmap.height == index->height);
        VX_FUZZ_CHECK(bitmap.channels == 4);
        VX_FUZZ_CHECK(bitmap.pixels.size() == bitmap.stride() * static_cast<std::size_t>(bitmap.height));
        VX_FUZZ_CHECK(reader->position() == frames);
    }
    if (frames < kGifFuzzMaxFrames)
        VX_FUZZ_CHECK(frames <= index->frames.size());
}

VX_FUZZ_SEEDS(gif_frames)
{
    using namespace testpictures;
    Gif disposals { 8, 8, { kRed, kGreen, kBlue, kWhite }, {} };
    auto keep = filledFrame(0, 0, 8, 8, 0);
    keep.disposal = 1;
    auto restore = filledFrame(2, 2, 4, 4, 1);
    restore.disposal = 3;
    restore.interlaced = true;
    auto cleared = filledFrame(1, 1, 3, 3, 2);
    cleared.disposal = 2;
    cleared.transparentIndex = 2;
    cleared.palette = { kBlue, kWhite, kRed, kGreen };
    disposals.frames = { keep, restore, cleared };
    return { fuzz::bytesOf(gifOf(filledFrames(3, 6, 4, 5))), fuzz::bytesOf(gifOf(movingPattern(2, 10, 10))),
        fuzz::bytesOf(gifOf(disposals)) };
}
