#pragma once

// A recognizer of taps: recognized (ended) once the required number of taps came.
//
// Test face: tap() stands for a finger tapping `taps` times in quick succession at a point in
// the watched view's coordinates: the recognizer is recognized at each multiple of its
// required count (so a one-tap recognizer hears each tap of a double tap). Nothing is
// recognized while the view does not take touches (hidden, or user interaction off) or when
// the delegate refuses the touch.
// Threading: main thread only.

#include "platform/uikit/ui_gesture_recognizer.h"

namespace uikit {

class UITapGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
public:
    static void defineMethods(objc::ClassBuilder<UITapGestureRecognizer>&);
    UITapGestureRecognizer() = default;

    NSUInteger numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(NSUInteger taps) { m_tapsRequired = taps; }

    // Test face.
    void tap(CGPoint location = {}, NSUInteger taps = 1);

private:
    NSUInteger m_tapsRequired { 1 };
};

}
