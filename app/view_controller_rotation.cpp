// The root view controller's rotation rules.

#include "app/engine_access.h"
#include "app/view_controller.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_device.h"
#include "runtime/engine/tmb_core_settings.h"
#include "runtime/engine/tmb_core_sys_event.h"

using namespace uikit;

namespace {

// A device that does not answer the idiom counts as a phone.
bool isPad()
{
    auto device = UIDevice::currentDevice();
    objc::Sel const idiom("userInterfaceIdiom");
    return device->respondsToSelector(idiom) && objc::send<NSInteger>(device, idiom) == UIUserInterfaceIdiomPad;
}

}

NSUInteger ViewController::supportedInterfaceOrientations() const
{
    // Answers 0 while there is no engine, unlike shouldAutorotateToInterfaceOrientation, which
    // then allows portrait.
    auto settings = app::engineSettings();
    return settings ? settings->supportedInterfaceOrientations() : 0;
}

bool ViewController::shouldAutorotateToInterfaceOrientation(NSInteger orientation) const
{
    if (auto settings = app::engineSettings())
        return settings->supportsOrientation(orientation);
    return orientation == UIInterfaceOrientationPortrait;
}

void ViewController::willAnimateRotationToInterfaceOrientation(NSInteger orientation, NSTimeInterval)
{
    // On a phone, turning to landscape hides the bar and marks it as hidden for rotation, not full
    // screen. Turning back clears that mark and leaves the bar as full screen wants it. For
    // example, landscape without full screen hides the bar, and portrait again shows it.
    if (!isPad()) {
        if (isLandscape(orientation) && !m_isFullScreen) {
            m_statusBarHiddenNotBecauseOfFullScreen = true;
            qn_setStatusBarHidden(true);
        } else {
            m_statusBarHiddenNotBecauseOfFullScreen = false;
            qn_setStatusBarHidden(m_isFullScreen);
        }
    }
    // Sent on a pad as well, with the new orientation boxed as a number.
    app::sendSysEventToInstance(TMBCoreSysEventOrientationChange, foundation::NSNumber::numberWithLongLong(orientation));
}
