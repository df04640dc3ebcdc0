/*
 * The delegate protocol is made and registered once, on first call, and the shared accelerometer
 * is made once and never freed. Each simulated reading is stamped with a clock that then advances
 * by updateInterval. It is sent only to a delegate that is still alive and responds to the method.
 */
#include "platform/motion/ui_accelerometer.h"

#include "platform/motion/ui_acceleration.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(motion::UIAccelerometer)

namespace motion {

namespace {

constexpr char didAccelerate[] = "accelerometer:didAccelerate:";

}

objc::Protocol* accelerometerDelegateProtocol()
{
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("UIAccelerometerDelegate",
            { objc::MethodDescription { didAccelerate, "v32@0:8@16@24", false, true } });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

void UIAccelerometer::defineMethods(objc::ClassBuilder<UIAccelerometer>& b)
{
    b.classMethod("sharedAccelerometer", &UIAccelerometer::sharedAccelerometer);
    b.property("updateInterval", &UIAccelerometer::updateInterval, &UIAccelerometer::setUpdateInterval);
    b.property("delegate", &UIAccelerometer::delegate, &UIAccelerometer::setDelegate);
}

Ref<UIAccelerometer> UIAccelerometer::sharedAccelerometer()
{
    // Leaked on purpose, so the one instance is never destroyed, and reset() clears its state
    // rather than replacing it.
    static UIAccelerometer* const shared = objc::make<UIAccelerometer>().leakRef();
    return Ref<UIAccelerometer>(shared);
}

void UIAccelerometer::simulateAcceleration(double x, double y, double z)
{
    // Stamped before the clock moves. Example: with an interval of 0.1, readings are stamped 0,
    // 0.1, 0.2. With interval 0, every reading is stamped 0.
    auto reading = UIAcceleration::create(x, y, z, m_clock);
    m_clock += m_updateInterval;
    auto delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector(didAccelerate))
        objc::send(delegate, didAccelerate, Ref<UIAccelerometer>(this), reading);
}

void UIAccelerometer::reset()
{
    m_updateInterval = 0;
    m_delegate = nullptr;
    m_clock = 0;
}

}
