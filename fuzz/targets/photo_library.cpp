// The photo library's collections from library.json: the camera roll first, whatever the file
// holds; what cannot be used is left out with a line that says so.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "platform/photos/library_collections.h"
#include "platform/photos/ph_collection.h"
#include "platform/photos/register_photos_classes.h"

#include <map>
#include <string>
#include <vector>

VX_FUZZ_TARGET(photo_library)
{
    // The static's initialiser runs the registration once per process.
    static bool const registered = (photos::registerPhotosClasses(), true);
    (void)registered;
    auto library = foundation::parseJson(fuzz::textOf(input));
    if (!library)
        return;
    // Only these two file names have identifiers, so an asset named otherwise in the input, such
    // as the seed's "nowhere.png", has none to map to.
    std::map<std::string, std::string> const identifiers { { "sea.jpg", "asset-1" }, { "clip.mp4", "asset-2" } };
    std::vector<std::string> lines;
    // Lines the reader writes are appended to lines, and every one must start with the
    // "library.json: " prefix.
    auto collections = photos::readLibraryCollections(*library, identifiers, lines);
    VX_FUZZ_CHECK(!collections.empty());
    // After a failed check, the early return keeps front() from being called on an empty list.
    if (collections.empty())
        return;
    // Whatever the input held, the first collection must be a PHAssetCollection with the
    // user-library smart-album subtype.
    auto roll = objc::ref_cast<photos::PHAssetCollection>(collections.front());
    VX_FUZZ_CHECK(roll && roll->assetCollectionSubtype() == photos::PHAssetCollectionSubtypeSmartAlbumUserLibrary);
    for (auto const& line : lines)
        VX_FUZZ_CHECK(line.starts_with("library.json: "));
}

VX_FUZZ_SEEDS(photo_library)
{
    return {
        fuzz::bytesOf(R"({"cameraRoll":"All Photos","albums":[{"title":"Trips","assets":["sea.jpg","nowhere.png"]},)"
                      R"({"title":"Hidden","subtype":205,"assets":["clip.mp4"]},{"title":"Shared","subtype":101,"estimatedAssetCount":9},)"
                      R"({"title":"Folder","albums":[{"title":"Inner","assets":[]},{"notitle":1}]}]})"),
        fuzz::bytesOf(R"({"albums":"none"})"),
    };
}
