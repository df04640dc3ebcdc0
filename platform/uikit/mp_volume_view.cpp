/*
 * Holds one volume slider as its subview. The frame constructor builds that subview first, then
 * sets the frame.
 */
#include "platform/uikit/mp_volume_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/mp_volume_slider.h"

namespace uikit {

OBJC_DEFINE_CLASS(MPVolumeView)

MPVolumeView::MPVolumeView()
{
    addSubview(objc::make<MPVolumeSlider>());
}

MPVolumeView::MPVolumeView(CGRect frame) : MPVolumeView()
{
    setFrame(frame);
}

}
