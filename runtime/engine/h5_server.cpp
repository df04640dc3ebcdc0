/*
 * onCreate and onDestroy are empty hooks for subclasses. The mask keeps its 64 bits in one
 * integer; a bit outside 0 to 63 is ignored when set and reads false when tested.
 */
#include "runtime/engine/h5_server.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(H5Server)

void H5Server::defineMethods(objc::ClassBuilder<H5Server>& b)
{
    b.method("onCreate", &H5Server::onCreate);
    b.method("onDestroy", &H5Server::onDestroy);
    b.method("qn_mask_test:", &H5Server::qn_mask_test);
    b.method("qn_mask_set:", &H5Server::qn_mask_set);
}

void H5Server::onCreate() { }
void H5Server::onDestroy() { }

// The range check comes first, so a shift by 64 or by a negative count is never evaluated.
bool H5Server::qn_mask_test(int bit) const { return bit >= 0 && bit < 64 && (m_mask >> bit) & 1; }

void H5Server::qn_mask_set(int bit)
{
    if (bit >= 0 && bit < 64)
        m_mask |= std::uint64_t(1) << bit;
}
