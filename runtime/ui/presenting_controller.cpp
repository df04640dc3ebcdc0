/*
 * Asks the key window for its topmost view controller, or returns null when there is no key
 * window.
 */
#include "runtime/ui/presenting_controller.h"

#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_window.h"

namespace runtime {

Ref<uikit::UIViewController> topPresentingController()
{
    auto window = uikit::UIApplication::sharedApplication()->keyWindow();
    return window ? window->topmostViewController() : nullptr;
}

}
