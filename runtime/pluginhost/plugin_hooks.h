#pragma once

// Delivers a hook selector to plugins in order by dynamic send; a plugin whose hook raises is
// logged and the others still get theirs. Main thread.

#include "platform/objc/exception.h"
#include "platform/objc/send.h"

#include <vector>

namespace runtime {

void logHookFailure(NSObject const& plugin, objc::Sel hook, objc::Exception const&);

template<class... A>
void sendHook(std::vector<Ref<NSObject>> const& plugins, objc::Sel hook, A const&... arguments)
{
    for (auto const& plugin : plugins) {
        try {
            objc::send(plugin, hook, arguments...);
        } catch (objc::Exception const& exception) {
            logHookFailure(*plugin, hook, exception);
        }
    }
}

}
