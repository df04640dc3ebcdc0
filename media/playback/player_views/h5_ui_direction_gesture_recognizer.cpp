/*
 * Turns pan movements into a direction-locked gesture and forwards each step to a caller-supplied
 * target and action. The recognizer makes itself the target of its own pan events, so every state
 * change arrives in panGesture first. panGesture records the press point, decides the direction
 * once the translation is large enough, and updates the step delta through moveTo. It then passes
 * the result on through doTargetSelector. The direction, delta and last move point are kept across
 * calls and read back by the target through the properties.
 */
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/target_action.h"
#include "platform/uikit/ui_view.h"

#include <cmath>

using namespace uikit;

OBJC_DEFINE_CLASS(H5UIDirectionGestureRecognizer)

void H5UIDirectionGestureRecognizer::defineMethods(objc::ClassBuilder<H5UIDirectionGestureRecognizer>& b)
{
    b.method("initWithTarget:action:", &H5UIDirectionGestureRecognizer::initWithTarget);
    b.method("isHorizontal", &H5UIDirectionGestureRecognizer::isHorizontal);
    b.method("isVertical", &H5UIDirectionGestureRecognizer::isVertical);
    b.property("direction", &H5UIDirectionGestureRecognizer::direction);
    b.property("delta", &H5UIDirectionGestureRecognizer::delta);
    b.property("beginPressPoint", &H5UIDirectionGestureRecognizer::beginPressPoint);
    b.method("panGesture:", &H5UIDirectionGestureRecognizer::panGesture);
    b.method("doTargetSelector", &H5UIDirectionGestureRecognizer::doTargetSelector);
}

Ref<H5UIDirectionGestureRecognizer> H5UIDirectionGestureRecognizer::initWithTarget(Ref<NSObject> target, objc::Sel action)
{
    // Points the base recognizer at this object's own panGesture:, so the caller's target is
    // reached only through doTargetSelector.
    UIGestureRecognizer::initWithTarget(Ref<NSObject>(this), "panGesture:");
    m_directionTarget = Weak<NSObject>(target);
    // A null selector is stored as an empty name, which makes every later doTargetSelector return
    // at once.
    m_directionSelectorString = action.isNull() ? std::string() : action.name();
    return Ref<H5UIDirectionGestureRecognizer>(this);
}

void H5UIDirectionGestureRecognizer::panGesture(Ref<UIPanGestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    auto const view = recognizer->view();
    CGPoint const location = recognizer->locationInView(view);
    CGPoint const translation = recognizer->translationInView(view);
    switch (recognizer->state()) {
    case UIGestureRecognizerStateBegan:
        // Only Began writes the press point, so it stays fixed for the rest of the pan.
        m_beginPressPoint = location;
        doTargetSelector();
        break;
    case UIGestureRecognizerStateChanged:
        // Tested only while undecided, so the first deciding move fixes the direction for the
        // whole pan; translation (6, -3) exceeds 5 on x and decides DirectionRight.
        if (m_direction == DirectionUndecided
            && (std::abs(translation.x) > kDecisionDistance || std::abs(translation.y) > kDecisionDistance)) {
            decideDirection(translation);
            // Moving the last point to the current location before moveTo makes the deciding
            // report's delta zero.
            m_lastMovePoint = location;
        }
        moveTo(location);
        doTargetSelector();
        break;
    // Ended, cancelled, failed and any other state: the target is told first, while the decided
    // direction is still set, and the direction is cleared only afterwards.
    default:
        moveTo(location);
        doTargetSelector();
        m_direction = DirectionUndecided;
        break;
    }
}

void H5UIDirectionGestureRecognizer::doTargetSelector()
{
    if (m_directionSelectorString.empty())
        return;
    objc::Sel const action(m_directionSelectorString);
    // The target is locked on each report; a released target or one without the action ends the
    // report silently.
    auto target = m_directionTarget.lock();
    if (!target || !target->respondsToSelector(action))
        return;
    uikit::sendAction(target, action, Ref<NSObject>(this));
}

void H5UIDirectionGestureRecognizer::decideDirection(CGPoint translation)
{
    // Ties go vertical: translation (-7, 7) has equal magnitudes and gives DirectionDown.
    if (std::abs(translation.x) > std::abs(translation.y))
        m_direction = translation.x > 0 ? DirectionRight : DirectionLeft;
    else
        m_direction = translation.y > 0 ? DirectionDown : DirectionUp;
}

void H5UIDirectionGestureRecognizer::moveTo(CGPoint location)
{
    // The step since the previous report: last point (10, 20) and location (13, 18) give delta (3,
    // -2).
    m_delta = { location.x - m_lastMovePoint.x, location.y - m_lastMovePoint.y };
    m_lastMovePoint = location;
}
