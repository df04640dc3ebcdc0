#pragma once

// The object on which a script's protocol methods are installed when the script names no
// existing object (`implements:`): it knows the bridge to report through (weakly: a call after
// the bridge is gone does nothing) and the script's callback id. Immutable once made; safe from
// any thread.

#include "platform/objc/object.h"

#include <string>

class TGInvocation;

class JSImplements : public NSObject {
    OBJC_CLASS(JSImplements, NSObject)
public:
    static Ref<JSImplements> create(std::string callbackID, TGInvocation* bridge);

    JSImplements() = default;

    Ref<TGInvocation> bridge() const;
    std::string const& callbackID() const { return m_callbackID; }

private:
    Weak<TGInvocation> m_bridge;
    std::string m_callbackID;
};
