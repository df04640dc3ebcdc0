#pragma once

// The toolbar on top of the pickers' sheets: full width, 44 points high, "Cancel" 20 points in
// from the left edge and "OK" as far in from the right, in the person's language, each sending
// its action to the target. Main thread only.

#include "platform/uikit/ui_toolbar.h"

namespace runtime {

inline constexpr CGFloat kCancelOkToolbarHeight = 44;

// okStyle: the OK item's UIBarButtonItemStyle (Done draws it bold).
Ref<uikit::UIToolbar> makeCancelOkToolbar(CGFloat width, Ref<NSObject> const& target, objc::Sel cancel, objc::Sel ok,
    uikit::NSInteger okStyle);

}
