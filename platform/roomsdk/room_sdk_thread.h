#pragma once

// The rooms SDK's own thread: one serial queue on which its callbacks reach delegates, in the
// order they were queued.
//
// Threading: any thread.

#include <functional>

namespace roomsdk {

void runOnSdkThread(std::function<void()> task);

}
