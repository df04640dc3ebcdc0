/*
 * Registers the UIKit classes first, then the broadcast picker. It also adds the picker's
 * record-clearing reset to the shared list of resets.
 */
#include "platform/replaykit/register_replaykit_classes.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/replaykit/rp_system_broadcast_picker_view.h"
#include "platform/uikit/register_uikit_classes.h"

namespace replaykit {

void registerReplayKitClasses()
{
    uikit::registerUIKitClasses();
    objc::registerClass<RPSystemBroadcastPickerView>();
    foundation::addStandInReset(&RPSystemBroadcastPickerView::resetBroadcastPicker);
}

}
