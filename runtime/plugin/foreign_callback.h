#pragma once

// The door for callbacks another queue calls: an export session's completion, a library
// request's answer, a crop handler, a permission or payment answer, an SDK delegate. Wrap the
// callback where it is handed over; any thread may call the result, as often as that queue
// does. Each call moves its arguments to a later turn of the main loop (TMBCore
// runInMainThread:), where the callback runs with the live owner, or not at all once the owner
// has gone.
//
//   manager->setCropFailCallback(runtime::onMainThread(this,
//       [](TGGallery& self, Ref<foundation::NSError> error) { self.cropFailed(error); }));
//
// The result holds the owner weakly and the callback shared, so its copies are one callback.
// Arguments are copied or moved into the posted work: a foreign queue hands values, never
// references into its own stack. Nothing of the owner is read before the main loop runs it.

#include "platform/objc/weak.h"
#include "runtime/engine/tmb_core.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace runtime {

template<class Owner, class Callback>
auto onMainThread(Owner* owner, Callback callback)
{
    return [owner = objc::Weak<Owner>(owner), callback = std::make_shared<Callback>(std::move(callback))]<class... Arguments>(
               Arguments&&... arguments) {
        TMBCore::runInMainThread(
            [owner, callback, ... values = std::decay_t<Arguments>(std::forward<Arguments>(arguments))]() mutable {
                if (auto alive = owner.lock())
                    (*callback)(*alive, std::move(values)...);
            });
    };
}

}
