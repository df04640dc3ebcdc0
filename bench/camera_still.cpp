// camera_still IN OUT: a camera still as the camera plugin saves one (processImage: at the
// default code 4, 1280 on the longest side, and the JPEG at the camera's quality), as one
// process for bench/compare. A page's shot needs the user's tap on the camera, so the row runs
// this rather than a page.

#include "media/capture/camera/register_camera_classes.h"
#include "media/capture/camera/tg_camera.h"
#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/uikit/register_uikit_classes.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: camera_still IN OUT\n");
        return 2;
    }
    uikit::registerUIKitClasses();
    media::registerGalleryClasses();
    media::registerCameraClasses();
    auto const data = TGCamera::encodedStill(uikit::UIImage::imageWithContentsOfFile(argv[1]), *TGCameraOption::optionWithJSON({}));
    std::FILE* out = data ? std::fopen(argv[2], "wbe") : nullptr;
    if (!out)
        return 1;
    bool const written = std::fwrite(data->bytes().data(), 1, data->length(), out) == data->length();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
