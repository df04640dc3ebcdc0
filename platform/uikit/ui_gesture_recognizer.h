#pragma once

// The base of gesture recognizers: targets and actions, a state, and the view it watches
// (set by UIView's addGestureRecognizer:, held weakly). Every change of state to began,
// changed, ended, cancelled or recognized sends the actions, in the order they were added; an
// action with one argument gets the recognizer. Targets are held weakly. A disabled recognizer
// sends nothing.
//
// The delegate (held weakly) is asked "gestureRecognizer:shouldReceiveTouch:" when a touch
// begins (NO: the recognizer ignores that touch) and, by shouldRecognizeSimultaneously,
// "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:"; a delegate that does
// not answer lets the touch through and answers NO.
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <vector>

namespace uikit {

class UIView;

enum UIGestureRecognizerState : NSInteger {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

class UIGestureRecognizer : public NSObject {
    OBJC_CLASS(UIGestureRecognizer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIGestureRecognizer>&);
    UIGestureRecognizer() = default;

    // "initWithTarget:action:".
    Ref<UIGestureRecognizer> initWithTarget(Ref<NSObject> target, objc::Sel action);
    // "addTarget:action:".
    void addTarget(Ref<NSObject> target, objc::Sel action);

    NSInteger state() const { return m_state; }
    Ref<UIView> view() const;
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    bool shouldRecognizeSimultaneously(Ref<UIGestureRecognizer> other);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The touch's point in the given view's coordinates (null: the window's).
    CGPoint locationInView(Ref<UIView> view) const;

protected:
    // Moves to the state; sends the actions for the states that report.
    void setState(NSInteger state);
    // The touch's point in the watched view's coordinates.
    void setLocation(CGPoint location) { m_location = location; }
    // Whether a finger on the watched view reaches it: the view and its superviews are shown
    // and take touches.
    bool viewTakesTouches() const;
    // The delegate's answer for a touch beginning at the location (the watched view's).
    bool delegateLetsTouchIn(CGPoint location);

private:
    friend class UIView;
    void setView(UIView* view);

    struct Action {
        Weak<NSObject> target;
        objc::Sel action;
    };

    std::vector<Action> m_actions;
    Weak<UIView> m_view;
    Weak<NSObject> m_delegate;
    NSInteger m_state { UIGestureRecognizerStatePossible };
    bool m_enabled { true };
    CGPoint m_location {};
};

}
