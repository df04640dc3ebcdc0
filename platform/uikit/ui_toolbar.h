#pragma once

// A bar of the system's translucent material; the stand-in draws it as a plain view.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

namespace uikit {

class UIToolbar : public UIView {
    OBJC_CLASS(UIToolbar, UIView)
public:
    UIToolbar() = default;
    explicit UIToolbar(CGRect frame) : UIView(frame) { }
};

}
