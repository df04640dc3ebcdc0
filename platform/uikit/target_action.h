#pragma once

// Sends a target-action message as controls and gesture recognizers do: an action without
// arguments gets none, any other the sender.

#include "platform/objc/object.h"
#include "platform/objc/selector.h"

namespace uikit {

void sendAction(Ref<NSObject> const& target, objc::Sel action, Ref<NSObject> const& sender);

}
