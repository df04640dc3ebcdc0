#pragma once

// The advertising identifier for the runtime, which looks this class up by name; nothing in
// the shell calls it.
//
// Threading: main thread only, with a main loop installed (asking for tracking permission
// answers on it).

#include "platform/objc/object.h"

#include <string>

class QNAdSupport : public NSObject {
    OBJC_CLASS(QNAdSupport, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNAdSupport>&);
    QNAdSupport() = default;

    // "getIdfaIndentify": the identifier's UUID text, or "" while tracking is not allowed. On
    // systems that ask for tracking, a status not yet determined asks the user (the answer is
    // not waited for) and answers "" at once.
    static std::string getIdfaIndentify();
};
