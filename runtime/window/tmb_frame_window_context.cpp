/*
 * Keeps show delegates as pairs of a plain pointer and a weak reference: the pointer identifies an
 * entry for deduplication and removal without locking, and the weak reference yields the delegates
 * still alive, in the order they were added.
 */
#include "runtime/window/tmb_frame_window_context.h"

#include "platform/objc/class_builder.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TMBFrameWindowContext)

void TMBFrameWindowContext::defineMethods(objc::ClassBuilder<TMBFrameWindowContext>& b)
{
    b.method("addShowDelegate:", &TMBFrameWindowContext::addShowDelegate);
    b.method("removeShowDelegate:", &TMBFrameWindowContext::removeShowDelegate);
}

void TMBFrameWindowContext::addShowDelegate(NSObject* delegate)
{
    if (!delegate)
        return;
    // Dead entries go first, so a new object at a dead one's address is not taken for a duplicate.
    std::erase_if(m_showDelegates, [](auto const& entry) { return !entry.second.lock(); });
    if (std::none_of(m_showDelegates.begin(), m_showDelegates.end(), [delegate](auto const& entry) { return entry.first == delegate; }))
        m_showDelegates.emplace_back(delegate, Weak<NSObject>(delegate));
}

void TMBFrameWindowContext::removeShowDelegate(NSObject const* delegate)
{
    std::erase_if(m_showDelegates, [delegate](auto const& entry) { return entry.first == delegate; });
}

std::vector<Ref<NSObject>> TMBFrameWindowContext::showDelegates() const
{
    std::vector<Ref<NSObject>> alive;
    for (auto const& entry : m_showDelegates) {
        if (auto delegate = entry.second.lock())
            alive.push_back(std::move(delegate));
    }
    return alive;
}
