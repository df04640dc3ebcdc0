/*
 * Tracks the single first responder in one process-wide weak slot shared by all responders.
 * becomeFirstResponder asks the current one to resign before taking the slot, and resigning clears
 * it only when this responder holds it. Because the slot is weak, a destroyed first responder
 * leaves none.
 */
#include "platform/uikit/ui_responder.h"

#include "platform/objc/class_builder.h"

namespace uikit {

namespace {

Weak<UIResponder>& firstResponder()
{
    static Weak<UIResponder> responder;
    return responder;
}

}

OBJC_DEFINE_CLASS(UIResponder)

void UIResponder::defineMethods(objc::ClassBuilder<UIResponder>& b)
{
    b.method("nextResponder", &UIResponder::nextResponder);
    b.method("canBecomeFirstResponder", &UIResponder::canBecomeFirstResponder);
    b.method("becomeFirstResponder", &UIResponder::becomeFirstResponder);
    b.method("resignFirstResponder", &UIResponder::resignFirstResponder);
    b.method("isFirstResponder", &UIResponder::isFirstResponder);
}

UIResponder::~UIResponder() = default;

bool UIResponder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // If the current first responder refuses to resign, this one fails and the slot is unchanged.
    if (auto current = currentFirstResponder(); current && !current->resignFirstResponder())
        return false;
    firstResponder() = Weak<UIResponder>(this);
    return true;
}

bool UIResponder::resignFirstResponder()
{
    // When this responder is not first responder, resigning changes nothing and still returns
    // true.
    if (isFirstResponder())
        firstResponder().reset();
    return true;
}

bool UIResponder::isFirstResponder() const
{
    return currentFirstResponder().get() == this;
}

Ref<UIResponder> UIResponder::currentFirstResponder()
{
    return firstResponder().lock();
}

}
