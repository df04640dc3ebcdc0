// picked_photos LIBRARY OUT: every photo of a photo library folder written as the gallery's
// compressed pick writes it (the 1080 rule, JPEG at 0.5, one after the other in library order)
// into OUT, as one process for bench/compare. A page's pick needs the user's taps in the grid,
// so the row runs this rather than a page.

#include "media/capture/gallery/register_gallery_classes.h"
#include "media/capture/gallery/tg_gallery.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/register_uikit_classes.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: picked_photos LIBRARY OUT\n");
        return 2;
    }
    uikit::registerUIKitClasses();
    media::registerGalleryClasses();
    photos::PhotoLibraryStore::shared().seed(argv[1]);
    auto option = TGGalleryOption::optionWithJSON(foundation::Value::dictionary({ { "filename", "_doc/" } }), {});
    // OUT is the app's documents; the app has no www folder to keep out of.
    JTPathContext const context({}, std::filesystem::absolute(argv[2]));
    int written = 0;
    for (auto const& asset : photos::PhotoLibraryStore::shared().assets()) {
        if (asset->mediaType() != photos::PHAssetMediaTypeImage)
            continue;
        auto data = foundation::NSData::dataWithContentsOfFile(asset->record().file.string());
        if (!TGGallery::writePickedImage(data, asset, false, *option, context))
            return 1;
        ++written;
    }
    return written > 0 ? 0 : 1;
}
