#pragma once

// A target that records the actions it receives: "fired:" keeps the sender, "firedBare" keeps
// a null.

#include "platform/objc/class_builder.h"
#include "platform/objc/object.h"

#include <vector>

namespace uikittest {

class ActionRecorder : public NSObject {
    OBJC_CLASS(ActionRecorder, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ActionRecorder>& b)
    {
        b.method("fired:", &ActionRecorder::fired);
        b.method("firedBare", &ActionRecorder::firedBare);
    }

    ActionRecorder() = default;

    void fired(Ref<NSObject> sender) { senders.push_back(sender); }
    void firedBare() { senders.push_back(nullptr); }

    std::vector<Ref<NSObject>> senders;
};

}
