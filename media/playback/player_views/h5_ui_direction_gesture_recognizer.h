#pragma once

// A pan recognizer that locks onto one of four directions and reports the finger's movement
// step by step. The direction is decided in the first move whose translation exceeds 5
// points along either axis: horizontal when the horizontal amount is the larger (equal
// amounts count as vertical), its sign giving right or left, down or up. Each report carries
// the movement since the previous one in delta; the first report after the decision has a
// delta of zero. After the last report of a pan the direction returns to 0.
//
// The last move point is not reset when a pan begins, so reports before the decision carry
// deltas against the previous pan's last point; consumers act on a decided direction only.
//
// The caller's target is held weakly and receives its action, looked up by name, with the
// recognizer as argument, if it responds to it.
//
// Threading: main thread only.

#include "platform/uikit/ui_pan_gesture_recognizer.h"

#include <string>

class H5UIDirectionGestureRecognizer : public uikit::UIPanGestureRecognizer {
    OBJC_CLASS(H5UIDirectionGestureRecognizer, uikit::UIPanGestureRecognizer)
public:
    enum Direction : uikit::NSUInteger {
        DirectionUndecided = 0,
        DirectionRight = 1,
        DirectionLeft = 2,
        DirectionUp = 3,
        DirectionDown = 4,
    };
    // Points of translation along one axis that decide the direction when exceeded.
    static constexpr CGFloat kDecisionDistance = 5;

    static void defineMethods(objc::ClassBuilder<H5UIDirectionGestureRecognizer>&);

    H5UIDirectionGestureRecognizer() = default;

    Ref<H5UIDirectionGestureRecognizer> initWithTarget(Ref<NSObject> target, objc::Sel action);

    bool isHorizontal() const { return m_direction == DirectionRight || m_direction == DirectionLeft; }
    bool isVertical() const { return m_direction == DirectionUp || m_direction == DirectionDown; }
    uikit::NSUInteger direction() const { return m_direction; }
    CGPoint delta() const { return m_delta; }
    CGPoint beginPressPoint() const { return m_beginPressPoint; }
    CGPoint lastMovePoint() const { return m_lastMovePoint; }
    Ref<NSObject> directionTarget() const { return m_directionTarget.lock(); }
    std::string const& directionSelectorString() const { return m_directionSelectorString; }

    // Its own action.
    void panGesture(Ref<uikit::UIPanGestureRecognizer> recognizer);
    void doTargetSelector();

private:
    void decideDirection(CGPoint translation);
    void moveTo(CGPoint location);

    uikit::NSUInteger m_direction { DirectionUndecided };
    Weak<NSObject> m_directionTarget;
    std::string m_directionSelectorString;
    CGPoint m_beginPressPoint {};
    CGPoint m_delta {};
    CGPoint m_lastMovePoint {};
};
