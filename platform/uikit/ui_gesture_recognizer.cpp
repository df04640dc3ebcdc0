/*
 * Holds a recognizer's target-action pairs, its state, and the view and delegate it watches, all
 * held weakly. The recognizer reports to its targets from setState. The protected steps are for
 * subclasses: setLocation stores the touch point that locationInView later converts, and
 * viewTakesTouches and delegateLetsTouchIn decide whether a touch is followed. Only UIView, as a
 * friend, sets the watched view.
 */
#include "platform/uikit/ui_gesture_recognizer.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/target_action.h"
#include "platform/uikit/ui_touch.h"
#include "platform/uikit/ui_view.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIGestureRecognizer)

void UIGestureRecognizer::defineMethods(objc::ClassBuilder<UIGestureRecognizer>& b)
{
    b.method("initWithTarget:action:", &UIGestureRecognizer::initWithTarget);
    b.method("addTarget:action:", &UIGestureRecognizer::addTarget);
    b.method("state", &UIGestureRecognizer::state);
    b.method("view", &UIGestureRecognizer::view);
    b.property("enabled", &UIGestureRecognizer::isEnabled, &UIGestureRecognizer::setEnabled);
    b.method("locationInView:", &UIGestureRecognizer::locationInView);
    b.property("delegate", &UIGestureRecognizer::delegate, &UIGestureRecognizer::setDelegate);
}

Ref<UIGestureRecognizer> UIGestureRecognizer::initWithTarget(Ref<NSObject> target, objc::Sel action)
{
    // Returns the recognizer itself so the init chain goes on, even when nothing was added.
    addTarget(std::move(target), action);
    return Ref<UIGestureRecognizer>(this);
}

void UIGestureRecognizer::addTarget(Ref<NSObject> target, objc::Sel action)
{
    // A null target or action is dropped silently. Duplicate pairs are not filtered, so a pair
    // added twice is sent twice.
    if (!target || action.isNull())
        return;
    m_actions.push_back({ Weak<NSObject>(target), action });
}

Ref<UIView> UIGestureRecognizer::view() const { return m_view.lock(); }

void UIGestureRecognizer::setView(UIView* view) { m_view = Weak<UIView>(view); }

CGPoint UIGestureRecognizer::locationInView(Ref<UIView> view) const
{
    auto own = m_view.lock();
    // With no watched view left, or when asked for that same view, the stored point is returned as
    // it is; otherwise it is converted from the watched view.
    if (!own || own == view)
        return m_location;
    return own->convertPointToView(m_location, view);
}

bool UIGestureRecognizer::viewTakesTouches() const
{
    auto view = m_view.lock();
    if (!view)
        return false;
    // Walks up to the root. Any ancestor that is hidden, not interactive, or at alpha 0.01 or
    // below blocks the touch.
    for (; view; view = view->superview()) {
        if (view->isHidden() || !view->isUserInteractionEnabled() || view->alpha() <= 0.01)
            return false;
    }
    return true;
}

bool UIGestureRecognizer::delegateLetsTouchIn(CGPoint location)
{
    auto delegate = m_delegate.lock();
    objc::Sel const question("gestureRecognizer:shouldReceiveTouch:");
    // With no delegate, or one that lacks the method, every touch gets in.
    if (!delegate || !delegate->respondsToSelector(question))
        return true;
    // The delegate is handed a touch built at the location in the watched view.
    return objc::send<bool>(delegate, question, Ref<UIGestureRecognizer>(this), UITouch::touchAt(location, m_view.lock()));
}

bool UIGestureRecognizer::shouldRecognizeSimultaneously(Ref<UIGestureRecognizer> other)
{
    auto delegate = m_delegate.lock();
    objc::Sel const question("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:");
    // With no delegate, or one that lacks the method, the answer is NO.
    if (!delegate || !delegate->respondsToSelector(question))
        return false;
    return objc::send<bool>(delegate, question, Ref<UIGestureRecognizer>(this), std::move(other));
}

void UIGestureRecognizer::setState(NSInteger state)
{
    m_state = state;
    // The state is stored even when nothing is sent, so a disabled recognizer still tracks its
    // state; Possible and Failed never report.
    if (state == UIGestureRecognizerStatePossible || state == UIGestureRecognizerStateFailed || !m_enabled)
        return;
    // The extra reference keeps the recognizer alive if an action releases it during the loop.
    Ref<UIGestureRecognizer> keep(this);
    // Iterating over a copy lets an action add targets without upsetting the loop; targets added
    // this way hear only later changes.
    for (auto const& entry : std::vector(m_actions)) {
        auto target = entry.target.lock();
        // Targets that have gone are skipped but stay in the list.
        if (!target)
            continue;
        sendAction(target, entry.action, Ref<NSObject>(this));
    }
}

}
