#pragma once

// A recognizer of taps: recognized (ended) once the required number of taps came.
//
// requireGestureRecognizerToFail: makes it wait for another tap recognizer (held weakly): taps
// that make up the other's count go to the other alone; what is left of a series is recognized
// only once the other has failed, kMultiTapWindow seconds after the last tap on the main loop's
// clock. An other that
// cannot hear the touch (disabled, or its view takes none) fails at once.
//
// Test face: tap() stands for a finger tapping `taps` times in quick succession at a point in
// the watched view's coordinates: the recognizer is recognized at each multiple of its
// required count (so a one-tap recognizer hears each tap of a double tap, unless it waits for
// the double tap to fail). Nothing is recognized while the view does not take touches
// (hidden, or user interaction off) or when the delegate refuses the touch.
// Threading: main thread only.

#include "platform/uikit/ui_gesture_recognizer.h"

#include <optional>

namespace uikit {

class UITapGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
public:
    static constexpr double kMultiTapWindow = 0.35;

    static void defineMethods(objc::ClassBuilder<UITapGestureRecognizer>&);
    UITapGestureRecognizer() = default;

    NSUInteger numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(NSUInteger taps) { m_tapsRequired = taps; }
    // "requireGestureRecognizerToFail:"; only another tap recognizer is waited for.
    void requireGestureRecognizerToFail(Ref<UIGestureRecognizer> other);

    // Test face.
    void tap(CGPoint location = {}, NSUInteger taps = 1);

private:
    // The taps of a series that the recognizer it waits for leaves over; none when it waits for none.
    std::optional<NSUInteger> tapsLeftOver(NSUInteger taps) const;
    void recognize(CGPoint location, NSUInteger taps);

    NSUInteger m_tapsRequired { 1 };
    Weak<UIGestureRecognizer> m_requiredToFail;
};

}
