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

void UITapGestureRecognizer::tap(CGPoint location)
{
    if (!viewTakesTouches())
        return;
    setLocation(location);
    setState(UIGestureRecognizerStateRecognized);
    setState(UIGestureRecognizerStatePossible);
}

}
