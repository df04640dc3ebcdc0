/*
 * Mirrors the system volume: construction reads the level, and each set value, once the slider has
 * taken it, is written back to SystemVolume.
 */
#include "platform/mediaplayer/mp_volume_slider.h"

#include "platform/mediaplayer/system_volume.h"
#include "platform/objc/class_builder.h"

namespace mediaplayer {

OBJC_DEFINE_CLASS(MPVolumeSlider)

MPVolumeSlider::MPVolumeSlider()
{
    uikit::UISlider::setValue(SystemVolume::level());
}

void MPVolumeSlider::setValue(float value)
{
    uikit::UISlider::setValue(value);
    SystemVolume::set(this->value());
}

}
