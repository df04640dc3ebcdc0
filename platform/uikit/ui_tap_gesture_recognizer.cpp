#include "platform/uikit/ui_tap_gesture_recognizer.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

OBJC_DEFINE_CLASS(UITapGestureRecognizer)

void UITapGestureRecognizer::defineMethods(objc::ClassBuilder<UITapGestureRecognizer>& b)
{
    b.property("numberOfTapsRequired", &UITapGestureRecognizer::numberOfTapsRequired,
        &UITapGestureRecognizer::setNumberOfTapsRequired);
}

void UITapGestureRecognizer::tap(CGPoint location, NSUInteger taps)
{
    if (!viewTakesTouches() || m_tapsRequired == 0)
        return;
    for (NSUInteger tap = 1; tap <= taps; ++tap) {
        if (!delegateLetsTouchIn(location))
            continue;
        if (tap % m_tapsRequired != 0)
            continue;
        setLocation(location);
        setState(UIGestureRecognizerStateRecognized);
        setState(UIGestureRecognizerStatePossible);
    }
}

}
