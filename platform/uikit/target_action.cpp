/*
 * Passes the sender only when the selector takes an argument, so "refresh" gets none and
 * "refresh:" gets the sender.
 */
#include "platform/uikit/target_action.h"

#include "platform/objc/send.h"

namespace uikit {

void sendAction(Ref<NSObject> const& target, objc::Sel action, Ref<NSObject> const& sender)
{
    if (action.argumentCount() == 0)
        objc::send(target, action);
    else
        objc::send(target, action, sender);
}

}
