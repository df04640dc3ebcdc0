/*
 * Streams accelerometer readings to the page. start: makes the plugin the shared accelerometer's
 * delegate. Each delegate callback stores the reading and a timestamp, then answers the kept
 * callback id. stop:, onReset and destruction all end in stopUpdates. m_isRunning keeps the
 * delegate from being set twice and makes readings that arrive after a stop be ignored.
 */
#include "bridge/sensors/tg_accelerometer.h"

#include "platform/motion/ui_acceleration.h"
#include "platform/motion/ui_accelerometer.h"
#include "platform/objc/class_builder.h"
#include "runtime/pluginhost/tmb_script_actions.h"

#include <chrono>

OBJC_DEFINE_CLASS(TGAccelerometer)

void TGAccelerometer::defineMethods(objc::ClassBuilder<TGAccelerometer>& b)
{
    b.conformsTo(motion::accelerometerDelegateProtocol());
    TMBScriptActions::action(b, "start:", &TGAccelerometer::start);
    TMBScriptActions::action(b, "stop:", &TGAccelerometer::stop);
    b.method("accelerometer:didAccelerate:", &TGAccelerometer::accelerometer);
}

TGAccelerometer::~TGAccelerometer()
{
    m_callbackId.clear();
    stopUpdates();
}

void TGAccelerometer::start(Ref<TGMethod> method)
{
    // A call without arguments is ignored: the interval is not set and no callback id is kept.
    if (!method->hasArguments())
        return;
    auto accelerometer = motion::UIAccelerometer::sharedAccelerometer();
    accelerometer->setUpdateInterval(kUpdateInterval);
    m_callbackId = method->callbackId();
    // A start while running only updates the interval and the callback id; the delegate is set
    // once.
    if (!m_isRunning) {
        accelerometer->setDelegate(Ref<NSObject>(this));
        m_isRunning = true;
    }
}

void TGAccelerometer::stop(Ref<TGMethod>)
{
    stopUpdates();
}

void TGAccelerometer::onReset()
{
    stopUpdates();
}

void TGAccelerometer::accelerometer(Ref<motion::UIAccelerometer>, Ref<motion::UIAcceleration> reading)
{
    if (!m_isRunning || !reading)
        return;
    m_x = reading->x();
    m_y = reading->y();
    m_z = reading->z();
    // Wall-clock milliseconds since 1970 as a double. A clock 1.5 s past the epoch gives 1500.
    m_timestamp = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() * 1000;
    returnAccelInfo();
}

void TGAccelerometer::stopUpdates()
{
    // The accelerometer has one delegate: another plugin that took it over keeps it.
    auto accelerometer = motion::UIAccelerometer::sharedAccelerometer();
    if (accelerometer->delegate() == this)
        accelerometer->setDelegate(nullptr);
    m_isRunning = false;
}

void TGAccelerometer::returnAccelInfo()
{
    // Each axis is scaled by -9.81, so 1.0 g gives -9.81. The final true keeps the callback open,
    // so every reading goes to the same callback.
    toSucessCallback(m_callbackId,
        foundation::Value::Dictionary {
            { "x", m_x * kScale },
            { "y", m_y * kScale },
            { "z", m_z * kScale },
            { "timestamp", m_timestamp },
        },
        true);
}
