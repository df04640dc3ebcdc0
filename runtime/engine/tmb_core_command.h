#pragma once

// The engine's command object (TMBCore cmd): states the shell and the services hand the
// runtime. setPush: records whether a push notification brought the app up (0: the user came
// from one); nothing reads it back yet but its owner.
//
// Threading: main thread only.

#include "platform/objc/object.h"

#include <optional>

class TMBCoreCommand : public NSObject {
    OBJC_CLASS(TMBCoreCommand, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBCoreCommand>&);
    TMBCoreCommand() = default;

    void setPush(int push) { m_push = push; }
    // What setPush: stored last; none before.
    std::optional<int> push() const { return m_push; }

private:
    std::optional<int> m_push;
};
