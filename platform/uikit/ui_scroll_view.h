#pragma once

// A view whose content can scroll. The stand-in keeps no scrolling state of its own: it is the
// class that recognizers and their delegates tell scrolling views by.
//
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

namespace uikit {

class UIScrollView : public UIView {
    OBJC_CLASS(UIScrollView, UIView)
public:
    UIScrollView() = default;
    explicit UIScrollView(CGRect frame) : UIView(frame) { }
};

}
