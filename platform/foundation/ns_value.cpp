/*
 * Boxes one CGSize or CGPoint. Both share m_size, m_isPoint records which was stored, and
 * description prints according to that.
 */
#include "platform/foundation/ns_value.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <cstdio>

namespace foundation {

OBJC_DEFINE_CLASS(NSValue)

void NSValue::defineMethods(objc::ClassBuilder<NSValue>& b)
{
    b.classMethod("valueWithCGSize:", &NSValue::valueWithCGSize);
    b.classMethod("valueWithCGPoint:", &NSValue::valueWithCGPoint);
    b.method("CGSizeValue", &NSValue::CGSizeValue);
    b.method("CGPointValue", &NSValue::CGPointValue);
    b.method("description", &NSValue::description);
}

Ref<NSValue> NSValue::valueWithCGSize(CGSize size)
{
    auto value = objc::make<NSValue>();
    value->m_size = size;
    return value;
}

Ref<NSValue> NSValue::valueWithCGPoint(CGPoint point)
{
    auto value = objc::make<NSValue>();
    // A point is stored with x in width and y in height.
    value->m_size = { point.x, point.y };
    value->m_isPoint = true;
    return value;
}

std::string NSValue::description() const
{
    char text[96];
    // %.17g prints each coordinate with enough digits to read back exactly. A size of 1.5 by 2
    // prints "NSSize: {1.5, 2}".
    std::snprintf(text, sizeof text, m_isPoint ? "NSPoint: {%.17g, %.17g}" : "NSSize: {%.17g, %.17g}", m_size.width, m_size.height);
    return text;
}

}
