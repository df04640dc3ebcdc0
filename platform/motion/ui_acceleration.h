#pragma once

// One accelerometer reading: acceleration along each axis in units of gravity, with the
// platform's signs (a device lying flat, screen up, reads z = -1), and when it was taken in
// seconds of the device's clock. Immutable; safe to share across threads.

#include "platform/objc/object.h"

namespace motion {

class UIAcceleration : public NSObject {
    OBJC_CLASS(UIAcceleration, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIAcceleration>&);
    static Ref<UIAcceleration> create(double x, double y, double z, double timestamp);

    UIAcceleration() = default;

    double x() const { return m_x; }
    double y() const { return m_y; }
    double z() const { return m_z; }
    double timestamp() const { return m_timestamp; }

private:
    double m_x { 0 };
    double m_y { 0 };
    double m_z { 0 };
    double m_timestamp { 0 };
};

}
