#pragma once

// The system pasteboard, reduced to its text. As on the platform, the general pasteboard is an
// instance of a concrete class whose run-time name differs from the public one:
// "_UIConcretePasteboard". Its text lives once per process.
// Threading: safe from any thread.

#include "platform/objc/object.h"

#include <string>

namespace uikit {

class UIPasteboard : public NSObject {
    OBJC_CLASS(UIPasteboard, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIPasteboard>&);

    static Ref<UIPasteboard> generalPasteboard();

    std::string string() const;
    void setString(std::string text);

protected:
    UIPasteboard() = default;
};

// Registers the public class and its concrete run-time class by name.
void registerPasteboardClasses();

}
