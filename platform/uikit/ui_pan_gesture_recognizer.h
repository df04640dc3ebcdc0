#pragma once

// A recognizer of a dragging finger: began, then changed for each move, then ended or
// cancelled. The translation is the finger's movement since the pan began (or since
// setTranslation), in the watched view's coordinates.
//
// Test face: move() stands for the finger: it takes the state, the location and the
// cumulative translation in the watched view's coordinates and sends the actions; a pan whose
// beginning the delegate refused is ignored to its end.
// Threading: main thread only.

#include "platform/uikit/ui_gesture_recognizer.h"

namespace uikit {

class UIPanGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UIPanGestureRecognizer, UIGestureRecognizer)
public:
    static void defineMethods(objc::ClassBuilder<UIPanGestureRecognizer>&);
    UIPanGestureRecognizer() = default;

    // In the given view's coordinates (null: the window's); views differing only by an
    // offset see the same translation.
    CGPoint translationInView(Ref<UIView> view) const;
    // "setTranslation:inView:": the translation reads `translation` from now on.
    void setTranslation(CGPoint translation, Ref<UIView> view);

    // Test face.
    void move(NSInteger state, CGPoint location, CGPoint translation);

private:
    bool m_refused { false };
    CGPoint m_translation {};
    // Added to the finger's own translation after setTranslation.
    CGPoint m_translationOffset {};
};

}
