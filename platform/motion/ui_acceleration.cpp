/*
 * create fills the four fields of a newly made object. defineMethods exposes each field as a
 * method named after it that takes no arguments.
 */
#include "platform/motion/ui_acceleration.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(motion::UIAcceleration)

namespace motion {

void UIAcceleration::defineMethods(objc::ClassBuilder<UIAcceleration>& b)
{
    b.method("x", &UIAcceleration::x);
    b.method("y", &UIAcceleration::y);
    b.method("z", &UIAcceleration::z);
    b.method("timestamp", &UIAcceleration::timestamp);
}

Ref<UIAcceleration> UIAcceleration::create(double x, double y, double z, double timestamp)
{
    auto reading = objc::make<UIAcceleration>();
    reading->m_x = x;
    reading->m_y = y;
    reading->m_z = z;
    reading->m_timestamp = timestamp;
    return reading;
}

}
