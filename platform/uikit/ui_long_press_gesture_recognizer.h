#pragma once

// A recognizer of a finger held still: began once it was held for minimumPressDuration, then
// ended when it lifts.
//
// Test face: press() stands for a finger held at a point in the watched view's coordinates
// and lifted again (began, then ended); nothing is recognized while the view does not take
// touches.
// Threading: main thread only.

#include "platform/uikit/ui_gesture_recognizer.h"

namespace uikit {

class UILongPressGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer)
public:
    static void defineMethods(objc::ClassBuilder<UILongPressGestureRecognizer>&);
    UILongPressGestureRecognizer() = default;

    NSTimeInterval minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(NSTimeInterval seconds) { m_minimumPressDuration = seconds; }

    // Test face.
    void press(CGPoint location = {});

private:
    NSTimeInterval m_minimumPressDuration { 0.5 };
};

}
