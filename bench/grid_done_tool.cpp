// grid_done FOLDER [PICKS]: the photo library seeded from the folder's photos, then the picker's
// grid finishing a pick of its first PICKS photos (9; bench/grid_done.h), as one process for
// bench/compare. Prints "interval MS" (done to the delivery) and the delivered photos' count
// and the size of the last.

#include "bench/grid_done.h"
#include "platform/dispatch/queue.h"
#include "platform/photos/photo_library_store.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: grid_done FOLDER [PICKS]\n");
        return 2;
    }
    std::size_t const picks = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 9;
    dispatch::MainLoop loop(std::make_shared<dispatch::RealClock>());
    dispatch::MainLoop::setMain(&loop);
    setUpGridDone();
    photos::PhotoLibraryStore::shared().seed(argv[1]);
    auto const done = finishGridPick(picks, loop);
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::setMain(nullptr);
    std::printf("interval %.1f\n%zu photos delivered, the last %d x %d\n", done.seconds * 1000, done.delivered, done.width, done.height);
    return done.delivered == picks ? 0 : 1;
}
