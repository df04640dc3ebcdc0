#pragma once

// The proximity plugin: the proximity sensor's value, 0 while something is near the screen
// and -1 while not, once (getCurrentProximity: [callback id], a plain success answer) or on
// every change (start: [callback id], keep-callback success answers until stop:). A device
// without the sensor answers error -3 with the base plugin's text for that code, and nothing
// is left running. getCurrentProximity: switches monitoring off after its reading, even while
// started, as the platform plugin does: changes then stop until the next stop: and start:.
//
// Threading: main thread only (actions and the sensor's notification). Lifetime: the frame
// owns the plugin; its own frame's closing and its destruction stop it.

#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <string>

class TGProximity : public TGPlugin {
    OBJC_CLASS(TGProximity, TGPlugin)
public:
    static constexpr std::int64_t kNoSensorError = -3;

    static void defineMethods(objc::ClassBuilder<TGProximity>&);

    TGProximity() = default;
    ~TGProximity() override;

    void getCurrentProximity(Ref<TGMethod>);
    void start(Ref<TGMethod>);
    void stop(Ref<TGMethod>);
    void onOwnFrameWillClose() override;

    bool isStarted() const { return m_started; }
    std::string const& callBackID() const { return m_callBackID; }

private:
    void startMonitoring();
    void stopMonitoring();
    void proximityChanged();

    bool m_started { false };
    std::string m_callBackID;
};
