#pragma once

// The one null object, which stands for nil inside collections.

#include "platform/objc/object.h"

namespace foundation {

class NSNull final : public NSObject {
    OBJC_CLASS(NSNull, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSNull>&);
    static Ref<NSNull> null();

    std::string description() const override { return "<null>"; }

private:
    friend NSObject* allocateNull();
    NSNull() = default;
};

}
