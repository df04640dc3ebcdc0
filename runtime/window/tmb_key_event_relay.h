#pragma once

// A frame's key events ("keyEventDelegate"): the objects that may consume the keys of the
// frame's page, held weakly, in the order they were added. A key goes to each delegate that
// answers "handleKeyEvent:withArgs:" (key type, arguments) until one consumes it; the frame tells
// every delegate "handleWebviewLoaded" when its page finished loading.
//
// Key types: 0 the back key. Main thread only; the frame owns its relay.

#include "platform/objc/object.h"

#include <utility>
#include <vector>

class TMBKeyEventRelay : public NSObject {
    OBJC_CLASS(TMBKeyEventRelay, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBKeyEventRelay>&);

    enum KeyType : int { KeyTypeBack = 0 };

    TMBKeyEventRelay() = default;

    // Adding a delegate twice keeps one entry.
    void addDelegate(NSObject* delegate);
    void removeDelegate(NSObject const* delegate);
    std::vector<Ref<NSObject>> delegates() const;

    // Whether a delegate consumed the key (also the host's and the test face's way in).
    bool handleKeyEvent(int keyType, Ref<NSObject> arguments);
    void webviewLoaded();

private:
    std::vector<std::pair<NSObject const*, Weak<NSObject>>> m_delegates;
};
