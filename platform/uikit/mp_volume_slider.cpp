/*
 * Starts the slider at the system volume level and, on each set, sends the slider's value back as
 * the volume.
 */
#include "platform/uikit/mp_volume_slider.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/system_volume.h"

namespace uikit {

OBJC_DEFINE_CLASS(MPVolumeSlider)

MPVolumeSlider::MPVolumeSlider()
{
    UISlider::setValue(SystemVolume::level());
}

void MPVolumeSlider::setValue(float value)
{
    UISlider::setValue(value);
    // This reads the value the slider kept, not the argument.
    SystemVolume::set(this->value());
}

}
