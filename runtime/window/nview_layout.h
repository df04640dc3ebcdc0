#pragma once

// How a kept native view is laid out by its options: "left", "top", "width" and "height"
// (numbers, "<n>px" or "<n>%" of the host's width or height; a missing or unreadable one keeps
// the view's current value), against the host's bounds, as a frame in the host's coordinates
// (counted from where the view shows in the host, also when it sits in a container); then the view hears "onLayout_" when it
// answers it. Main thread only.

namespace uikit {
class UIView;
}

namespace runtime::window {

void layoutNViewByOptions(uikit::UIView& view, uikit::UIView& host);

}
