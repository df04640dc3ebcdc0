/*
 * Reads the proximity sensor once, or follows its changes. getCurrentProximity switches monitoring
 * on only for the reading. start: keeps the callback id and calls startMonitoring, which checks
 * for the sensor, subscribes to its state-change notification and sets m_started. Each
 * notification then produces a keep-callback answer through proximityChanged. stopMonitoring,
 * reached from stop:, frame closing and destruction, undoes all of this. m_started lets each of
 * the two run only once per start-stop cycle.
 */
#include "bridge/sensors/tg_proximity.h"

#include "platform/foundation/notification_center.h"
#include "platform/motion/ui_device_proximity.h"
#include "platform/objc/class_builder.h"
#include "runtime/pluginhost/tmb_script_actions.h"

OBJC_DEFINE_CLASS(TGProximity)

namespace {

using motion::UIDeviceProximity;

std::int64_t proximityValue()
{
    // The sensor's near state maps to 0 and not near to -1.
    return UIDeviceProximity::proximityState() ? 0 : -1;
}

}

void TGProximity::defineMethods(objc::ClassBuilder<TGProximity>& b)
{
    TMBScriptActions::action(b, "getCurrentProximity:", &TGProximity::getCurrentProximity);
    TMBScriptActions::action(b, "start:", &TGProximity::start);
    TMBScriptActions::action(b, "stop:", &TGProximity::stop);
}

TGProximity::~TGProximity()
{
    m_callBackID.clear();
    stopMonitoring();
}

void TGProximity::getCurrentProximity(Ref<TGMethod> method)
{
    auto const callbackId = method->callbackId();
    // Monitoring is switched on to test for the sensor. If the flag reads back false, the device
    // is treated as having none.
    UIDeviceProximity::setProximityMonitoringEnabled(true);
    if (!UIDeviceProximity::isProximityMonitoringEnabled())
        return toErrorCallback(callbackId, kNoSensorError, errorMsgWithCode(kNoSensorError));
    toSucessCallback(callbackId, proximityValue());
    UIDeviceProximity::setProximityMonitoringEnabled(false);
}

void TGProximity::start(Ref<TGMethod> method)
{
    // A start while already started replaces the callback id without subscribing again.
    m_callBackID = method->callbackId();
    startMonitoring();
}

void TGProximity::stop(Ref<TGMethod>)
{
    stopMonitoring();
}

void TGProximity::onOwnFrameWillClose() { stopMonitoring(); }

void TGProximity::startMonitoring()
{
    if (m_started)
        return;
    UIDeviceProximity::setProximityMonitoringEnabled(true);
    if (!UIDeviceProximity::isProximityMonitoringEnabled()) {
        // Monitoring is turned off and the id cleared, so a failed start leaves nothing running
        // and no callback kept.
        UIDeviceProximity::setProximityMonitoringEnabled(false);
        toErrorCallback(m_callBackID, kNoSensorError, errorMsgWithCode(kNoSensorError));
        m_callBackID.clear();
        return;
    }
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, motion::UIDeviceProximityStateDidChangeNotification,
        nullptr, [plugin = Weak<TGProximity>(this)](foundation::NSNotification const&) {
            if (auto alive = plugin.lock())
                alive->proximityChanged();
        });
    m_started = true;
}

void TGProximity::stopMonitoring()
{
    if (!m_started)
        return;
    m_started = false;
    // The id is cleared here, so a change after stopping has no callback to answer.
    m_callBackID.clear();
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    UIDeviceProximity::setProximityMonitoringEnabled(false);
}

void TGProximity::proximityChanged()
{
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, proximityValue());
    result->setKeepCallback(true);
    toCallback(m_callBackID, result);
}
