#pragma once

// How a kept native view is laid out by its options: "left", "top", "width" and "height"
// (numbers, "<n>px" or "<n>%" of the host's width or height; a missing or unreadable one keeps
// the view's current value), within the host's bounds; then the view hears "onLayout_" when it
// answers it. Main thread only.

namespace uikit {
class UIView;
}

namespace runtime::window {

void layoutNViewByOptions(uikit::UIView& view, uikit::UIView const& host);

}
