/*
 * Installs a main loop with a virtual clock and repeatedly asks VideoPictures for the picture at
 * infinity, so each picture is taken as soon as it arrives. Between requests it runs the loop
 * until another picture arrives, loading finishes or it fails. The loader is destroyed before the
 * main loop is cleared.
 */
#include "bench/player_item_pictures.h"

#include "platform/avfoundation/video_pictures.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"

#include <limits>
#include <memory>

double playerItemPictures(std::string const& path, CGSize maxPixels)
{
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    double last = -1;
    {
        bool arrived = false;
        avfoundation::VideoPictures pictures(path, maxPixels, [&] { arrived = true; });
        constexpr double everything = std::numeric_limits<double>::infinity();
        for (;;) {
            pictures.pictureAt(everything);
            if (pictures.failed())
                break;
            if (pictures.finished()) {
                // Every picture is queued once the end was told: take what is left.
                pictures.pictureAt(everything);
                last = pictures.pictureTime();
                break;
            }
            arrived = false;
            // If runUntil returns false after its 60 limit, the loop ends with last still -1.
            if (!loop.runUntil([&] { return arrived || pictures.finished() || pictures.failed(); }, 60))
                break;
        }
    }
    dispatch::MainLoop::setMain(nullptr);
    return last;
}
