#pragma once

// The system's volume view: its one subview is the volume slider (MPVolumeSlider), which
// controls the device's output volume. Apps that want their own volume display hide it and
// set the slider's value.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

namespace mediaplayer {

class MPVolumeView : public uikit::UIView {
    OBJC_CLASS(MPVolumeView, uikit::UIView)
public:
    MPVolumeView();
    explicit MPVolumeView(CGRect frame);
};

}
