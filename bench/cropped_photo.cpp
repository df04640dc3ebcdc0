// cropped_photo IN OUT: reads a photo and writes the JPEG that confirming a crop of it turned
// once makes (bench/confirmed_crop.h), as one process for bench/compare.

#include "bench/confirmed_crop.h"
#include "platform/uikit/register_uikit_classes.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: cropped_photo IN OUT\n");
        return 2;
    }
    uikit::registerUIKitClasses();
    auto const jpeg = confirmedCropJPEG(uikit::UIImage::imageWithContentsOfFile(argv[1]));
    std::FILE* out = jpeg ? std::fopen(argv[2], "wbe") : nullptr;
    if (!out)
        return 1;
    bool const written = std::fwrite(jpeg->bytes().data(), 1, jpeg->bytes().size(), out) == jpeg->bytes().size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
