/*
 * Keeps key delegates as pairs of plain pointer for identity and weak reference for life, in the
 * order added. handleKeyEvent asks the living delegates in that order and stops at the first that
 * answers true; webviewLoaded tells each one that responds.
 */
#include "runtime/window/tmb_key_event_relay.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TMBKeyEventRelay)

void TMBKeyEventRelay::defineMethods(objc::ClassBuilder<TMBKeyEventRelay>& b)
{
    b.method("addDelegate:", &TMBKeyEventRelay::addDelegate);
    b.method("removeDelegate:", &TMBKeyEventRelay::removeDelegate);
    b.method("handleKeyEvent:withArgs:", &TMBKeyEventRelay::handleKeyEvent);
}

void TMBKeyEventRelay::addDelegate(NSObject* delegate)
{
    if (!delegate)
        return;
    // Dead entries are pruned first, so a reused address is not taken for a duplicate.
    std::erase_if(m_delegates, [](auto const& entry) { return !entry.second.lock(); });
    if (std::none_of(m_delegates.begin(), m_delegates.end(), [delegate](auto const& entry) { return entry.first == delegate; }))
        m_delegates.emplace_back(delegate, Weak<NSObject>(delegate));
}

void TMBKeyEventRelay::removeDelegate(NSObject const* delegate)
{
    std::erase_if(m_delegates, [delegate](auto const& entry) { return entry.first == delegate; });
}

std::vector<Ref<NSObject>> TMBKeyEventRelay::delegates() const
{
    std::vector<Ref<NSObject>> alive;
    for (auto const& entry : m_delegates) {
        if (auto delegate = entry.second.lock())
            alive.push_back(std::move(delegate));
    }
    return alive;
}

bool TMBKeyEventRelay::handleKeyEvent(int keyType, Ref<NSObject> arguments)
{
    // Iterates a snapshot of strong references, so a delegate that adds or removes delegates while
    // handling does not disturb the loop; with none alive the answer is false.
    for (auto const& delegate : delegates()) {
        if (delegate->respondsToSelector("handleKeyEvent:withArgs:")
            && objc::send<bool>(delegate, "handleKeyEvent:withArgs:", keyType, arguments))
            return true;
    }
    return false;
}

void TMBKeyEventRelay::webviewLoaded()
{
    for (auto const& delegate : delegates()) {
        if (delegate->respondsToSelector("handleWebviewLoaded"))
            objc::send(delegate, "handleWebviewLoaded");
    }
}
