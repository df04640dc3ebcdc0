#pragma once

// The base of everything that takes part in the responder chain: views, view controllers,
// the application and its delegate. One responder at a time is the first responder.
//
// Threading: main thread only, like every UI class.

#include "platform/objc/object.h"

namespace uikit {

class UIResponder : public NSObject {
    OBJC_CLASS(UIResponder, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIResponder>&);
    UIResponder() = default;
    ~UIResponder() override;

    // A view answers its controller or superview, a controller its view's superview.
    virtual Ref<UIResponder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    // False, and nothing changes, when this responder cannot become first responder.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // The first responder, if any (held weakly).
    static Ref<UIResponder> currentFirstResponder();
};

}
