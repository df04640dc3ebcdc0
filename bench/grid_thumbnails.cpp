// grid_thumbnails FOLDER: the photo library seeded from the folder's photos, then the picker's
// grid thumbnail of every photo asked for as the grid asks (bench/picker_grid.h), as one
// process for bench/compare. Prints how many came and the size of the last.

#include "bench/picker_grid.h"
#include "platform/dispatch/queue.h"
#include "platform/photos/photo_library_store.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grid_thumbnails FOLDER\n");
        return 2;
    }
    dispatch::MainLoop loop(std::make_shared<dispatch::RealClock>());
    dispatch::MainLoop::setMain(&loop);
    setUpPickerGrid();
    auto& library = photos::PhotoLibraryStore::shared();
    library.seed(argv[1]);
    auto const assets = library.assets();
    auto const thumbnails = requestGridThumbnails(assets, loop);
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::setMain(nullptr);
    std::printf("%zu of %zu thumbnails, the last %d x %d\n", thumbnails.delivered, assets.size(), thumbnails.width, thumbnails.height);
    return thumbnails.delivered == assets.size() && !assets.empty() ? 0 : 1;
}
