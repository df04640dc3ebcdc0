#pragma once

// The callback block of asynchronous page exports: the answer (an object that scripts can
// receive, or nil) and whether more answers follow. An export takes it as a parameter of this
// type; the page instance makes it from the script's callback id (qn_kavo_instance.h). Safe
// to call from any thread, any number of times; calls after one with keepAlive false are
// dropped.

#include "platform/objc/block.h"

#include <functional>

using WXModuleKeepAliveCallback = std::function<void(Ref<NSObject> result, bool keepAlive)>;
