#pragma once

// The picker's photo grid finishing a pick, for the grid-done benchmark and the grid_done tool:
// the picker presented on the photo grid of the library's camera roll, the first `picks` photos
// selected, then done, which asks for every selected photo at once and scales each to the
// picker's photo width (828) before it delivers them to the delegate.

#include "platform/dispatch/main_loop.h"

#include <cstddef>

struct GridDone {
    // Photos delivered, the size of the last, and the time from done to the delivery.
    std::size_t delivered { 0 };
    int width { 0 };
    int height { 0 };
    double seconds { 0 };
};

// Registers the classes, grants the photos permission and sets the screen up; once a process.
void setUpGridDone();

// Presents a picker over the library seeded already, picks and finishes, running the loop until
// the delivery; gives up after two minutes (nothing delivered).
GridDone finishGridPick(std::size_t picks, dispatch::MainLoop&);
