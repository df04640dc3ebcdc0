// HEIF files (HEIC photos): nothing or the primary picture's facts, and an error or a bitmap
// of the facts' size that keeps under the pixel cap.
#include "fuzz/fuzz_target.h"
#include "platform/heif/heif_decoding.h"

#include "tests/support/test_heifs.h"

namespace {

// Small enough that a run's memory stays far below the fuzzer's limits, large enough for
// every seed.
constexpr std::uint64_t kHEICMaxPixels = std::uint64_t(1) << 20;

}

VX_FUZZ_TARGET(heic)
{
    auto facts = heif::readFacts(input);
    if (facts) {
        VX_FUZZ_CHECK(facts->width > 0 && facts->height > 0);
        VX_FUZZ_CHECK(facts->uniformType == "public.heic" || facts->uniformType == "public.heif");
    }
    auto picture = heif::decodePicture(input, kHEICMaxPixels);
    if (!picture) {
        VX_FUZZ_CHECK(!picture.error().message.empty());
        return;
    }
    auto const& bitmap = picture->bitmap;
    VX_FUZZ_CHECK(facts.has_value());
    VX_FUZZ_CHECK(bitmap.width > 0 && bitmap.height > 0);
    VX_FUZZ_CHECK(static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(bitmap.height) <= kHEICMaxPixels);
    VX_FUZZ_CHECK(bitmap.channels == 3 || bitmap.channels == 4);
    VX_FUZZ_CHECK(bitmap.pixels.size() == bitmap.stride() * static_cast<std::size_t>(bitmap.height));
    if (facts)
        VX_FUZZ_CHECK(facts->width == bitmap.width && facts->height == bitmap.height);
}

VX_FUZZ_SEEDS(heic)
{
    auto picture = testpictures::quadrants(16, 12);
    std::vector<std::string> files {
        testpictures::heicOf(picture),
        testpictures::heicOf(picture, { .quality = 50, .orientation = 6, .iccProfile = testpictures::iccProfileOfSize(200) }),
        testpictures::heicOf(testpictures::halfTransparent(8, 8), { .alpha = true, .bitDepth = 10 }),
    };
    std::vector<fuzz::Bytes> seeds;
    for (auto const& file : files)
        seeds.push_back(fuzz::bytesOf(file));
    return seeds;
}
