#pragma once

// A frame's window context: the objects that want to hear about the frame's showing (its
// show delegates), held weakly, in the order they were added. Main thread only; the frame owns
// its context.

#include "platform/objc/object.h"

#include <utility>
#include <vector>

class TMBFrameWindowContext : public NSObject {
    OBJC_CLASS(TMBFrameWindowContext, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBFrameWindowContext>&);

    TMBFrameWindowContext() = default;

    // Adding a delegate twice keeps one entry.
    void addShowDelegate(NSObject* delegate);
    // Takes a plain pointer so that a delegate can call it from its destructor.
    void removeShowDelegate(NSObject const* delegate);
    // The delegates still alive.
    std::vector<Ref<NSObject>> showDelegates() const;

private:
    std::vector<std::pair<NSObject const*, Weak<NSObject>>> m_showDelegates;
};
