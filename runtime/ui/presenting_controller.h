#pragma once

// Where the runtime's own dialogs present: over the topmost controller of the key window.
// Main thread only.

#include "platform/uikit/ui_view_controller.h"

namespace runtime {

// Null when there is no key window with a root controller.
Ref<uikit::UIViewController> topPresentingController();

}
