#pragma once

// The accelerometer plugin: streams the device's readings to one callback id as keep-callback
// success answers {"x", "y", "z", "timestamp"}: each axis in metres per second squared with
// the sign turned (the platform's units of gravity times -9.81, so a device lying flat, screen
// up, gives z ≈ 9.81) and the time of the reading in milliseconds since 1970.
//
// start: [callback id] sets the shared accelerometer's interval to 0.04 s, keeps the callback
// id (a second start only replaces it) and becomes the accelerometer's delegate; stop: and
// onReset end the stream (the callback id stays). It reports no failures.
//
// Threading: main thread only (actions and the accelerometer's callbacks). Lifetime: the frame
// owns the plugin; destroying it stops the stream.

#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <string>

namespace motion {
class UIAcceleration;
class UIAccelerometer;
}

class TGAccelerometer : public TGPlugin {
    OBJC_CLASS(TGAccelerometer, TGPlugin)
public:
    static constexpr double kUpdateInterval = 0.04;
    // Units of gravity to the page's signed metres per second squared.
    static constexpr double kScale = -9.81;

    static void defineMethods(objc::ClassBuilder<TGAccelerometer>&);

    TGAccelerometer() = default;
    ~TGAccelerometer() override;

    void start(Ref<TGMethod>);
    void stop(Ref<TGMethod>);
    // "accelerometer:didAccelerate:": ignored unless running.
    void accelerometer(Ref<motion::UIAccelerometer>, Ref<motion::UIAcceleration>);
    void onReset() override;

    bool isRunning() const { return m_isRunning; }
    std::string const& callbackId() const { return m_callbackId; }

private:
    void stopUpdates();
    void returnAccelInfo();

    double m_x { 0 };
    double m_y { 0 };
    double m_z { 0 };
    double m_timestamp { 0 };
    bool m_isRunning { false };
    std::string m_callbackId;
};
