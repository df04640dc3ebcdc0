// heic_jpeg IN OUT: reads a HEIC photo and writes it as the gallery writes an original HEIC one
// (the image-processing context's JPEG, in the photo's own colour space with its profile), as
// one process for bench/compare. A page's pick waits for the user's taps, so the row runs this
// rather than a page.

#include "platform/coreimage/ci_context.h"
#include "platform/coreimage/ci_image.h"
#include "platform/coreimage/register_coreimage_classes.h"
#include "platform/foundation/file_manager.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: heic_jpeg IN OUT\n");
        return 2;
    }
    coreimage::registerCoreImageClasses();
    auto& files = foundation::NSFileManager::defaultManager();
    auto bytes = files.contentsOfFileAtPath(argv[1]);
    if (!bytes)
        return 1;
    auto const jpeg = coreimage::CIContext::context()->JPEGRepresentationOfImage(
        coreimage::CIImage::imageWithData(foundation::NSData::create(std::move(*bytes))));
    if (!jpeg)
        return 1;
    return files.writeFileAtomically(argv[2], std::span<std::uint8_t const>(jpeg->bytes())) ? 0 : 1;
}
