/*
 * Keeps a control's target–action list and its state flags, and delivers actions for event masks.
 * addTarget merges a repeated target and action into one entry whose mask grows. removeTarget
 * clears bits and drops entries left with none. sendActionsForControlEvents walks a copy of the
 * list and skips targets already gone. tap and tapFallsOnControl are the ways simulated touches
 * reach controls.
 */
#include "platform/uikit/ui_control.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/target_action.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIControl)

void UIControl::defineMethods(objc::ClassBuilder<UIControl>& b)
{
    b.method("addTarget:action:forControlEvents:", &UIControl::addTarget);
    b.method("removeTarget:action:forControlEvents:", &UIControl::removeTarget);
    b.method("sendActionsForControlEvents:", &UIControl::sendActionsForControlEvents);
    b.method("isEnabled", &UIControl::isEnabled);
    b.method("setEnabled:", &UIControl::setEnabled);
    b.method("isSelected", &UIControl::isSelected);
    b.method("setSelected:", &UIControl::setSelected);
    b.method("isHighlighted", &UIControl::isHighlighted);
    b.method("setHighlighted:", &UIControl::setHighlighted);
    b.method("state", &UIControl::state);
    b.property("contentHorizontalAlignment", &UIControl::contentHorizontalAlignment, &UIControl::setContentHorizontalAlignment);
}

void UIControl::setContentHorizontalAlignment(NSInteger alignment)
{
    m_contentHorizontalAlignment = alignment;
    // The alignment changes how content is placed, so setting it asks for a new layout pass.
    setNeedsLayout();
}

void UIControl::addTarget(Ref<NSObject> target, objc::Sel action, NSUInteger events)
{
    // A null action or an empty mask would make an entry that never fires, so such calls do
    // nothing.
    if (action.isNull() || events == 0)
        return;
    for (auto& entry : m_actions) {
        if (entry.target.lock() == target && entry.action == action) {
            // A repeated target and action widens the mask instead of adding an entry, so the
            // action is sent once per matching send. For example, TouchDown then TouchUpInside
            // gives mask 0x41.
            entry.events |= events;
            return;
        }
    }
    m_actions.push_back({ Weak<NSObject>(target), action, events });
}

void UIControl::removeTarget(Ref<NSObject> target, objc::Sel action, NSUInteger events)
{
    std::erase_if(m_actions, [&](Action& entry) {
        // An entry is affected only if it matches the target (unless nil) and the action (unless
        // null).
        if ((target && entry.target.lock() != target) || (!action.isNull() && entry.action != action))
            return false;
        // Only the given bits are removed, and the entry survives while any event is left: mask
        // 0x41 minus 0x1 leaves 0x40.
        entry.events &= ~events;
        return entry.events == 0;
    });
}

void UIControl::sendActionsForControlEvents(NSUInteger events)
{
    // Holds the control so an action that drops the last reference to it cannot destroy it during
    // the loop.
    Ref<UIControl> keep(this);
    // Iterates a copy, so actions that add or remove targets during the send do not disturb the
    // loop. Such changes apply from the next send.
    for (auto const& entry : std::vector(m_actions)) {
        if ((entry.events & events) == 0)
            continue;
        auto target = entry.target.lock();
        if (!target)
            continue;
        sendAction(target, entry.action, Ref<NSObject>(this));
    }
}

std::vector<objc::Sel> UIControl::actionsForTarget(Ref<NSObject> target, NSUInteger event) const
{
    std::vector<objc::Sel> found;
    for (auto const& entry : m_actions) {
        if (entry.target.lock() == target && (entry.events & event) != 0)
            found.push_back(entry.action);
    }
    return found;
}

// The flags combine: a disabled, selected control reports 0x6.
NSUInteger UIControl::state() const
{
    NSUInteger state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return state;
}

void UIControl::tap()
{
    // A disabled, hidden or non-interactive control ignores the tap and sends neither event.
    if (!m_enabled || !isUserInteractionEnabled() || isHidden())
        return;
    sendActionsForControlEvents(UIControlEventTouchDown);
    sendActionsForControlEvents(UIControlEventTouchUpInside);
}

bool tapFallsOnControl(UIView& view, CGPoint point)
{
    // Walks from the hit view up through its superviews and stops before the view itself, so the
    // view being a control does not count.
    for (auto hit = view.hitTest(point, nullptr); hit && hit.get() != &view; hit = hit->superview()) {
        if (auto* control = dynamic_cast<UIControl*>(hit.get()); control && control->isEnabled())
            return true;
    }
    return false;
}

}
