// upright_photo IN OUT: reads a photo, draws it upright into a bitmap context of its shown size
// and writes that as a JPEG at quality 0.9: the redraw that saving a photo taken lying turned
// does, as one process for bench/compare. Pages reach no bitmap context through the bridge, so
// the row runs this rather than a page.

#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_graphics_image_context.h"
#include "platform/uikit/ui_image.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: upright_photo IN OUT\n");
        return 2;
    }
    uikit::registerUIKitClasses();
    uikit::registerDrawingClasses();
    auto photo = uikit::UIImage::imageWithContentsOfFile(argv[1]);
    if (!photo)
        return 1;
    uikit::UIGraphicsBeginImageContextWithOptions(photo->size(), true, photo->scale());
    photo->drawInRect({ { 0, 0 }, photo->size() });
    // Let go once drawn, as a caller that keeps only the upright copy does.
    photo = nullptr;
    auto const upright = uikit::UIGraphicsGetImageFromCurrentImageContext();
    uikit::UIGraphicsEndImageContext();
    std::FILE* out = upright ? std::fopen(argv[2], "wbe") : nullptr;
    if (!out)
        return 1;
    bool const written = upright->writeJPEG(0.9, [out](std::span<std::uint8_t const> piece) {
        return std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    });
    return std::fclose(out) == 0 && written ? 0 : 1;
}
