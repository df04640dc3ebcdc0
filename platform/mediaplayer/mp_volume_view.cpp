/*
 * Every volume view, however made, gets its own new slider. The frame constructor delegates first,
 * then sets the frame.
 */
#include "platform/mediaplayer/mp_volume_view.h"

#include "platform/mediaplayer/mp_volume_slider.h"
#include "platform/objc/class_builder.h"

namespace mediaplayer {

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
