/*
 * Keeps the reset button enabled whenever the manager is in crop mode.
 */
#include "media/capture/crop/qn_crop_clip_toolbar.h"

#include "media/capture/crop/crop_mode.h"
#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNCropClipToolbar)

void QNCropClipToolbar::setUpButtons()
{
    PEClipToolbar::setUpButtons();
    // This re-applies the current state after the base builds its buttons, so the crop-mode
    // override covers the first layout too.
    setEnableReset(enableReset());
}

void QNCropClipToolbar::setEnableReset(bool enable)
{
    PEClipToolbar::setEnableReset(enable || managerIsInCropMode());
}

}
