#pragma once

// The slider inside the system volume view: it shows the device's output volume, and a value
// set on it becomes the output volume.
//
// Threading: main thread only.

#include "platform/uikit/ui_slider.h"

namespace mediaplayer {

class MPVolumeSlider : public uikit::UISlider {
    OBJC_CLASS(MPVolumeSlider, uikit::UISlider)
public:
    MPVolumeSlider();

    void setValue(float value) override;
};

}
