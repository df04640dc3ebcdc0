/*
 * Puts UIKit's process-wide state back by calling, in turn, each owner's reset for the state it
 * keeps.
 */
#include "platform/uikit/shared_state.h"

#include "platform/uikit/ca_transaction.h"
#include "platform/uikit/ui_accessibility.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_legacy_modal_view.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_animation_trace.h"

namespace uikit {

void resetUIKitSharedState()
{
    // Resigning happens before any reset, while the application, screen and windows are still in
    // place. When no responder holds focus, currentFirstResponder is null and nothing resigns.
    if (auto responder = UIResponder::currentFirstResponder())
        responder->resignFirstResponder();
    resetSharedApplication();
    UIApplication::resetDeviceNotifications();
    UIScreen::resetMainScreen();
    UIDevice::resetCurrentDevice();
    // The animation trace, bar appearances and transaction are cleared, then the accessibility
    // posts and the list of visible modal views are emptied.
    ViewAnimationTrace::reset();
    UIBarButtonItem::resetAppearances();
    CATransaction::reset();
    resetAccessibilityPosts();
    UILegacyModalView::resetVisibleViews();
}

}
