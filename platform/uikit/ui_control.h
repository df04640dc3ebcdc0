#pragma once

// A view that sends actions to targets for control events (touch up inside, value changed)
// and has the enabled, selected and highlighted states. Targets are held weakly; an action
// with one argument gets the control, one without gets nothing. A nil target is skipped (the
// stand-in has no responder-chain search for actions).
//
// Test face: tap() stands for a finger lifted inside the control.
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

#include <vector>

namespace uikit {

enum UIControlEvents : NSUInteger {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
};

enum UIControlState : NSUInteger {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

enum UIControlContentHorizontalAlignment : NSInteger {
    UIControlContentHorizontalAlignmentCenter = 0,
    UIControlContentHorizontalAlignmentLeft = 1,
    UIControlContentHorizontalAlignmentRight = 2,
    UIControlContentHorizontalAlignmentFill = 3,
    UIControlContentHorizontalAlignmentLeading = 4,
    UIControlContentHorizontalAlignmentTrailing = 5,
};

class UIControl : public UIView {
    OBJC_CLASS(UIControl, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIControl>&);
    UIControl() = default;
    explicit UIControl(CGRect frame) : UIView(frame) { }

    // "addTarget:action:forControlEvents:"; the same target and action twice is kept once.
    void addTarget(Ref<NSObject> target, objc::Sel action, NSUInteger events);
    // A nil target or a null action matches every one.
    void removeTarget(Ref<NSObject> target, objc::Sel action, NSUInteger events);
    // In the order the targets were added.
    void sendActionsForControlEvents(NSUInteger events);
    std::vector<objc::Sel> actionsForTarget(Ref<NSObject> target, NSUInteger event) const;

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    NSUInteger state() const;
    // Where a control lays its content out across its width; a change lays it out again.
    NSInteger contentHorizontalAlignment() const { return m_contentHorizontalAlignment; }
    void setContentHorizontalAlignment(NSInteger alignment);

    // Test face: touch down and touch up inside, when enabled and taking touches.
    void tap();

private:
    struct Action {
        Weak<NSObject> target;
        objc::Sel action;
        NSUInteger events;
    };

    std::vector<Action> m_actions;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    NSInteger m_contentHorizontalAlignment { UIControlContentHorizontalAlignmentCenter };
};

// Whether a tap at the point (in the view's coordinates) lands on an enabled control inside the
// view: the control takes the touch, so a list does not also select the row or item under it.
bool tapFallsOnControl(UIView& view, CGPoint point);

}
