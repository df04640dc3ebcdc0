#pragma once

// A person's finger on the screen, as the system hands touches to the app: a point is
// hit-tested (hitTest:withEvent:) in the shown windows from the front-most down (higher level
// first, the later shown first within a level), and the view hit gets what a finger would
// give it:
//   tap        the deepest enabled control of the view and its superviews gets touch down
//              and touch up inside, once a tap; a toolbar's item under the finger is tapped;
//              the tap recognizers of the view and its superviews hear the taps;
//   long press the control gets touch down and touch up inside; the long-press recognizers of the view and its superviews whose minimum duration
//              the press reaches recognize it;
//   swipe      the pan recognizers of the view hit at the start and its superviews follow the
//              finger: began, changed at each step of the way, ended; so does the deepest
//              scroll view among them that moves along the swipe's way (else the deepest),
//              which lifts at the swipe's mean speed.
// Each answers whether anything took the touch.
//
// Threading: main thread only, with a main loop installed (a swipe moves on its clock).

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"
#include "platform/uikit/ui_window.h"

#include <functional>
#include <optional>

namespace uikit {

struct FingerHit {
    Ref<UIWindow> window;
    Ref<UIView> view;
    // In the view's coordinates.
    CGPoint point;
};

// `point` in the screen's coordinates; nothing when no shown window takes it.
std::optional<FingerHit> hitTestScreen(CGPoint point);

bool tapWithFinger(FingerHit const& hit, NSUInteger taps);
bool pressWithFinger(FingerHit const& hit, NSTimeInterval seconds);
// From the hit's point to `to` (the screen's coordinates) over `seconds` of the main loop's
// clock, in steps of a display frame; `done` runs once the finger has lifted.
bool swipeWithFinger(FingerHit const& hit, CGPoint to, NSTimeInterval seconds, std::function<void()> done);

}
