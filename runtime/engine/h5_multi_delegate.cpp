/*
 * Keeps the delegates as weak references in a vector. Adding, enumerating and counting first drop
 * members whose object is gone. Adding skips an object already present, and enumeration walks a
 * copy so that the block may change the set.
 */
#include "runtime/engine/h5_multi_delegate.h"

#include "platform/objc/class_builder.h"

#include <algorithm>

OBJC_DEFINE_CLASS(H5MultiDelegate)

void H5MultiDelegate::defineMethods(objc::ClassBuilder<H5MultiDelegate>& b)
{
    b.method("addDelegate:", &H5MultiDelegate::addDelegate);
    b.method("removeDelegate:", &H5MultiDelegate::removeDelegate);
    b.method("enumerateDelegateUsingBlock:", &H5MultiDelegate::enumerateDelegateUsingBlock);
}

void H5MultiDelegate::dropDead()
{
    std::erase_if(m_members, [](Weak<NSObject> const& member) { return !member.lock(); });
}

void H5MultiDelegate::addDelegate(Ref<NSObject> delegate)
{
    dropDead();
    if (!delegate)
        return;
    // Membership compares the live object, so the same delegate added twice is stored once.
    bool const known = std::any_of(m_members.begin(), m_members.end(), [&](auto const& member) { return member.lock() == delegate; });
    if (!known)
        m_members.push_back(delegate);
}

void H5MultiDelegate::removeDelegate(Ref<NSObject> delegate)
{
    // Removal prunes dead members in the same pass; a null argument removes only the dead ones.
    std::erase_if(m_members, [&](Weak<NSObject> const& member) {
        auto alive = member.lock();
        return !alive || alive == delegate;
    });
}

void H5MultiDelegate::enumerateDelegateUsingBlock(std::function<void(Ref<NSObject>)> const& block)
{
    dropDead();
    // Walking a copy keeps the loop valid when the block adds or removes members. A member that
    // dies during the walk fails lock and is skipped.
    auto const members = m_members;
    for (auto const& member : members) {
        if (auto alive = member.lock())
            block(alive);
    }
}

std::size_t H5MultiDelegate::count()
{
    dropDead();
    return m_members.size();
}
