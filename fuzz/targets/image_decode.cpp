// Pictures of any format: an error or a bitmap whose size agrees with its pixels and keeps
// under the pixel cap, upright or as stored; the runtime's format guess names what decoded.
#include "fuzz/fuzz_target.h"
#include "platform/image/image_decoder.h"
#include "runtime/net/image_format.h"

#include "tests/support/test_gifs.h"
#include "tests/support/test_pictures.h"

namespace {

// Small enough that a run's memory stays far below the fuzzer's limits, large enough for
// every seed.
constexpr std::uint64_t kFuzzMaxPixels = std::uint64_t(1) << 22;

void checkBitmap(TGZBitmap const& bitmap)
{
    VX_FUZZ_CHECK(bitmap.width > 0 && bitmap.height > 0);
    VX_FUZZ_CHECK(static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(bitmap.height) <= kFuzzMaxPixels);
    VX_FUZZ_CHECK(bitmap.channels == 3 || bitmap.channels == 4);
    VX_FUZZ_CHECK(bitmap.pixels.size() == bitmap.stride() * static_cast<std::size_t>(bitmap.height));
}

}

VX_FUZZ_TARGET(image_decode)
{
    auto format = image::formatOf(input);
    auto upright = image::decode(input, kFuzzMaxPixels);
    if (upright)
        checkBitmap(*upright);
    else
        VX_FUZZ_CHECK(!upright.error().message.empty());
    auto stored = image::decodeAsStored(input, kFuzzMaxPixels);
    VX_FUZZ_CHECK(stored.hasValue() == upright.hasValue());
    if (stored)
        checkBitmap(stored->bitmap);
    if (upright)
        VX_FUZZ_CHECK(format != image::Format::unknown);

    // A picture that decodes is one the runtime's guess names too (its GIF signature is the
    // stricter, so GIFs are left out).
    if (!upright)
        return;
    auto guessed = qn_imageFormat(input);
    if (format == image::Format::jpeg)
        VX_FUZZ_CHECK(guessed == QNImageFormatJPEG);
    if (format == image::Format::png)
        VX_FUZZ_CHECK(guessed == QNImageFormatPNG);
}

VX_FUZZ_SEEDS(image_decode)
{
    auto picture = testpictures::quadrants(16, 12);
    std::vector<std::string> files {
        testpictures::jpegOf(picture, 90, 6, "2024:01:02 03:04:05"),
        testpictures::pngOf(testpictures::halfTransparent(8, 8)),
        testpictures::deepPngOf(picture, testpictures::DeepPNG::greyAlpha),
        testpictures::inkJpegOf(picture, testpictures::InkJPEG::invertedYCCK, 3),
    };
    std::vector<fuzz::Bytes> seeds;
    for (auto const& file : files)
        seeds.push_back(fuzz::bytesOf(file));
    return seeds;
}
