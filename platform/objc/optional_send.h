#pragma once

// Sends a selector only when the receiver answers it, as delegates with optional methods are
// told things. A null receiver, or one that does not respond, is skipped; answers whether the
// message was sent. Exceptions of the method reach the caller as with send.

#include "platform/objc/object.h"
#include "platform/objc/send.h"

#include <utility>

namespace objc {

template<class... A>
bool sendIfResponds(NSObject* receiver, Sel selector, A&&... arguments)
{
    if (!receiver || !receiver->respondsToSelector(selector))
        return false;
    send(receiver, selector, std::forward<A>(arguments)...);
    return true;
}

}
