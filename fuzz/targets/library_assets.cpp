// The device's photo library file (library.json) over a folder of two pictures: whatever the
// file holds, both pictures are assets with a name and a finite creation date, a cloud copy
// reports at least one progress value, and what cannot be used is left out with a line that
// names the file.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/photos/photo_library_store.h"
#include "platform/photos/register_photos_classes.h"

#include "tests/support/test_pictures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The pictures are written once a process, and go with it; each input rewrites the library
// file beside them.
struct LibraryFolder {
    std::filesystem::path path;
    LibraryFolder()
    {
        char pattern[] = "/tmp/vx-fuzz-library-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        path = pattern;
        std::ofstream(path / "sea.jpg", std::ios::binary) << testpictures::jpegOf(testpictures::quadrants(8, 6), 80, 0, "");
        std::ofstream(path / "shot.png", std::ios::binary) << testpictures::pngOf(testpictures::quadrants(6, 8));
    }
    ~LibraryFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path const& libraryFolder()
{
    static LibraryFolder const folder;
    return folder.path;
}

}

VX_FUZZ_TARGET(library_assets)
{
    static bool const registered = (photos::registerPhotosClasses(), true);
    (void)registered;
    auto const& folder = libraryFolder();
    VX_FUZZ_CHECK(!folder.empty());
    if (folder.empty())
        return;
    std::ofstream(folder / "library.json", std::ios::binary | std::ios::trunc) << fuzz::textOf(input);

    foundation::resetStandIns();
    auto& store = photos::PhotoLibraryStore::shared();
    for (auto const& line : store.seed(folder))
        VX_FUZZ_CHECK(line.find("library.json") != std::string::npos);
    auto const assets = store.assets();
    VX_FUZZ_CHECK(assets.size() == 2);
    for (auto const& asset : assets) {
        VX_FUZZ_CHECK(!asset->record().filename.empty());
        VX_FUZZ_CHECK(std::isfinite(asset->record().facts.created));
        for (auto resource : { photos::CloudResource::picture, photos::CloudResource::movie })
            if (auto copy = store.cloudCopy(asset->localIdentifier(), resource))
                VX_FUZZ_CHECK(!copy->progress.empty());
    }
    foundation::resetStandIns();
}

VX_FUZZ_SEEDS(library_assets)
{
    return {
        fuzz::bytesOf(R"({"assets": {"sea.jpg": {"filename": "IMG_0001.JPG", "created": "2024-01-03T10:20:30+08:00", "subtypes": ["highFrameRate"]},)"
                      R"("shot.png": {"created": "2024-01-02T00:00:00Z", "cloud": {"progress": [0.5, 1], "every": 0.5, "fails": 1}}},)"
                      R"("limited": ["shot.png"], "albums": [{"title": "Trips", "assets": ["sea.jpg"]}]})"),
        fuzz::bytesOf(R"({"assets": {"sea.jpg": {"filename": "", "created": "yesterday", "subtypes": "all", "cloud": 3}, "gone.png": {}}})"),
        fuzz::bytesOf(R"({"assets": {"shot.png": {"created": "99999-12-31T23:59:60.5-23:59", "cloud": {"progress": [], "every": -1}}}})"),
        fuzz::bytesOf("[1,"),
    };
}
