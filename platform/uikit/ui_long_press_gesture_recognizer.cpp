/*
 * Registers minimumPressDuration. press() runs a whole press through the recognizer's states at
 * once and does not read the duration.
 */
#include "platform/uikit/ui_long_press_gesture_recognizer.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UILongPressGestureRecognizer)

void UILongPressGestureRecognizer::defineMethods(objc::ClassBuilder<UILongPressGestureRecognizer>& b)
{
    b.property("minimumPressDuration", &UILongPressGestureRecognizer::minimumPressDuration,
        &UILongPressGestureRecognizer::setMinimumPressDuration);
}

void UILongPressGestureRecognizer::press(CGPoint location)
{
    if (!viewTakesTouches())
        return;
    // The location is set before any state change so that it is in place while the states are set.
    setLocation(location);
    setState(UIGestureRecognizerStateBegan);
    setState(UIGestureRecognizerStateEnded);
    // Returning to possible leaves the recognizer ready for the next press.
    setState(UIGestureRecognizerStatePossible);
}

}
