/*
 * Finds the player's PNG images, trying the video bundle under one name before the main bundle
 * under the fallback name.
 */
#include "media/playback/player_views/h5_video_image.h"

#include "platform/foundation/bundle.h"

#include <string>

namespace media {

namespace {

Ref<uikit::UIImage> pngInMainBundle(std::string_view name, std::string_view subdirectory)
{
    auto bundle = foundation::NSBundle::mainBundle();
    // The names are tried plain first, then with @2x, then with @3x; the first file that exists
    // and decodes wins.
    for (std::string_view scale : { "", "@2x", "@3x" }) {
        auto path = bundle->pathForResource(std::string(name) + std::string(scale), "png", subdirectory);
        if (!path)
            continue;
        if (auto image = uikit::UIImage::imageWithContentsOfFile(path->string()))
            return image;
    }
    return nullptr;
}

}

Ref<uikit::UIImage> h5VideoImage(std::string_view bundleImageName, std::string_view fallbackName)
{
    if (auto image = pngInMainBundle(bundleImageName, kVideoImageBundle))
        return image;
    // An empty subdirectory searches the main bundle's top level.
    return pngInMainBundle(fallbackName, {});
}

}
