/*
 * Sends the begin-appearance calls to both controllers at once. A posted main-loop task then sends
 * the end calls, refreshes the status bar and runs done, in that order.
 */
#include "platform/uikit/appearance_transition.h"

#include "platform/dispatch/main_loop.h"
#include "platform/uikit/ui_application.h"

namespace uikit::detail {

void transitionAppearance(Ref<UIViewController> disappearing, Ref<UIViewController> appearing, bool animated,
    std::function<void()> done)
{
    if (disappearing)
        disappearing->beginAppearanceTransition(false, animated);
    if (appearing)
        appearing->beginAppearanceTransition(true, animated);
    dispatch::MainLoop::main().post([disappearing, appearing, done = std::move(done)] {
        if (disappearing)
            disappearing->endAppearanceTransition();
        if (appearing)
            appearing->endAppearanceTransition();
        // The status bar is refreshed only when some controller took part; done still runs when
        // both are null.
        if (disappearing || appearing)
            UIApplication::sharedApplication()->updateStatusBarAppearance();
        if (done)
            done();
    });
}

}
