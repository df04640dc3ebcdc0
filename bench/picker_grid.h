#pragma once

// The picker's photo grid asking for its thumbnails, for the grid benchmark and the
// grid_thumbnails tool: four columns on a screen 375 points wide, each cell asking the image
// manager for its photo at the cell's width without the network, as a grid cell does, all at
// once as a grid shows them.

#include "platform/dispatch/main_loop.h"
#include "platform/objc/ref.h"
#include "platform/photos/ph_asset.h"

#include <vector>

struct GridThumbnails {
    // Final deliveries with an image, and the size of the last one.
    std::size_t delivered { 0 };
    int width { 0 };
    int height { 0 };
};

// Registers the classes and sets the screen and the manager up as the grid does; once a process.
void setUpPickerGrid();

// Asks for every asset's thumbnail and runs the loop until each final delivery came; gives up
// after a minute, when a request ends without one.
GridThumbnails requestGridThumbnails(std::vector<Ref<photos::PHAsset>> const&, dispatch::MainLoop&);
