#pragma once

// Work a plugin (or any object of ours) hands off the main thread, and its reply back on it.
// The owner is held weakly throughout: work queued for an owner that has gone does not run, and
// a reply for an owner that went meanwhile is dropped. The work itself must not touch the owner;
// it gets what it needs by value.
//
//   runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
//       [zip, target] { return unpack(zip, target); },
//       [callbackId](TGZip& self, Unpacked unpacked) { self.answer(callbackId, unpacked); });
//
// Serial is the runtime's background runner (TMBCore runInBackgroud:, one block at a time, in
// order); Concurrent its concurrent runner, the global queue of default priority. Replies run on
// the main loop (TMBCore runInMainThread:).

#include "platform/objc/weak.h"
#include "runtime/engine/tmb_core.h"

#include <type_traits>
#include <utility>

namespace runtime {

enum class BackgroundRunner { Serial, Concurrent };

inline void post(BackgroundRunner runner, TMBCore::Block block)
{
    if (runner == BackgroundRunner::Serial)
        TMBCore::runInBackgroud(std::move(block));
    else
        TMBCore::runInBackgroudConcurrent(std::move(block));
}

template<class Owner, class Work>
void runInBackground(Owner* owner, BackgroundRunner runner, Work work)
{
    post(runner, [owner = Weak<Owner>(owner), work = std::move(work)]() mutable {
        if (!owner.expired())
            work();
    });
}

template<class Owner, class Work, class Reply>
void runInBackground(Owner* owner, BackgroundRunner runner, Work work, Reply reply)
{
    post(runner, [owner = Weak<Owner>(owner), work = std::move(work), reply = std::move(reply)]() mutable {
        if (owner.expired())
            return;
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            TMBCore::runInMainThread([owner, reply = std::move(reply)]() mutable {
                if (auto alive = owner.lock())
                    reply(*alive);
            });
        } else {
            auto result = work();
            TMBCore::runInMainThread([owner, reply = std::move(reply), result = std::move(result)]() mutable {
                if (auto alive = owner.lock())
                    reply(*alive, std::move(result));
            });
        }
    });
}

}
