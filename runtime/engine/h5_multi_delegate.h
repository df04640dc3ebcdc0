#pragma once

// A set of delegates that receive the same calls: members are held weakly, in the order they
// were added (adding one twice keeps one), and one that died is skipped and dropped.
//
// Threading: main thread only.

#include "platform/objc/object.h"

#include <functional>
#include <vector>

class H5MultiDelegate : public NSObject {
    OBJC_CLASS(H5MultiDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5MultiDelegate>&);
    H5MultiDelegate() = default;

    void addDelegate(Ref<NSObject> delegate);
    void removeDelegate(Ref<NSObject> delegate);
    // Each live member, in order; members added or removed by the block count from the next call.
    void enumerateDelegateUsingBlock(std::function<void(Ref<NSObject>)> const& block);
    std::size_t count();

private:
    void dropDead();

    std::vector<Weak<NSObject>> m_members;
};
