#pragma once

// Internal: one change of what is on screen. The will-calls go out now; the did-calls, a
// refresh of the status bar from the controllers and then `done` follow on the next
// main-loop turn. Either controller may be null.

#include "platform/uikit/ui_view_controller.h"

#include <functional>

namespace uikit::detail {

void transitionAppearance(Ref<UIViewController> disappearing, Ref<UIViewController> appearing, bool animated,
    std::function<void()> done = {});

}
