#pragma once

// A boxed geometry value, so that a size can be carried or described where only objects go (a
// script reads a size through its description). Immutable; safe from any thread.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <string>

namespace foundation {

class NSValue : public NSObject {
    OBJC_CLASS(NSValue, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSValue>&);

    static Ref<NSValue> valueWithCGSize(CGSize size);

    NSValue() = default;

    CGSize CGSizeValue() const { return m_size; }
    // "NSSize: {width, height}", as the platform writes it.
    std::string description() const override;

private:
    CGSize m_size {};
};

}
