#pragma once

// Work a plugin or one of its objects queues for a later turn of the main loop: the plugin's
// door to the main thread, as background_work.h is its door off it. The owner is held weakly:
// work for an owner that has gone does nothing, and the work gets the live owner when it runs.
//
//   runtime::runLater(this, [name](H5VideoContext& self) { self.sendEvt(name); });
//   m_hideTask = runtime::runAfter(this, 5, [](PlayerView& self) { self.hideBar(); });
//
// runLater goes through TMBCore runInMainThread: (from any thread); runAfter is a timer on the
// main loop, from the main thread, and its handle cancels it.

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/task.h"
#include "platform/objc/weak.h"
#include "runtime/engine/tmb_core.h"

#include <utility>

namespace runtime {

template<class Owner, class Work>
void runLater(Owner* owner, Work work)
{
    TMBCore::runInMainThread([owner = Weak<Owner>(owner), work = std::move(work)]() mutable {
        if (auto alive = owner.lock())
            work(*alive);
    });
}

template<class Owner, class Work>
dispatch::TaskHandle runAfter(Owner* owner, double seconds, Work work)
{
    return dispatch::MainLoop::main().postDelayed(seconds, [owner = Weak<Owner>(owner), work = std::move(work)]() mutable {
        if (auto alive = owner.lock())
            work(*alive);
    });
}

}
