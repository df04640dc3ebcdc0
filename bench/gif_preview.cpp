// gif_preview IN: decodes a GIF as the picker's preview does (at the default cap of 200 frames)
// and prints how many frames it kept and how long they play, as one process for bench/compare.
// Pages reach the decoding through the reflection bridge too, but a page run would measure the
// host's start as well.

#include "media/capture/picker/qnpk_animated_gif.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_image.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gif_preview IN\n");
        return 2;
    }
    uikit::registerUIKitClasses();
    media::registerPickerClasses();
    auto const image = media::sdPkAnimatedGIFWithData(foundation::NSData::dataWithContentsOfFile(argv[1]));
    if (!image || !image->images())
        return 1;
    std::printf("%lu frames, %.2f s\n", image->images()->count(), image->duration());
    return 0;
}
