#pragma once

// The rooms SDK's own thread: one thread of the process's life on which its callbacks reach
// delegates, in the order they were queued. It runs everything queued before it sleeps again,
// so a burst of callbacks wakes it once, not once a callback. Queued work counts as background
// work (platform/dispatch/background_work.h) until it has run, so the host does not take the
// app for idle meanwhile and tests wait for it with dispatch::waitForBackgroundWork().
//
// Threading: any thread.

#include <functional>

namespace roomsdk {

void runOnSdkThread(std::function<void()> task);

}
