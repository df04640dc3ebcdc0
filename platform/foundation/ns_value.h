#pragma once

// A boxed geometry value, so that a size or a point can be carried or described where only
// objects go (a script reads a size through its description; a list of points crosses to the
// drawing module as an array of them). Immutable; safe from any thread.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <string>

namespace foundation {

class NSValue : public NSObject {
    OBJC_CLASS(NSValue, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSValue>&);

    static Ref<NSValue> valueWithCGSize(CGSize size);
    static Ref<NSValue> valueWithCGPoint(CGPoint point);

    NSValue() = default;

    // Zero for a value of the other kind.
    CGSize CGSizeValue() const { return m_isPoint ? CGSize {} : m_size; }
    CGPoint CGPointValue() const { return m_isPoint ? CGPoint { m_size.width, m_size.height } : CGPoint {}; }
    // "NSSize: {width, height}" or "NSPoint: {x, y}", as the platform writes them.
    std::string description() const override;

private:
    CGSize m_size {};
    bool m_isPoint { false };
};

}
