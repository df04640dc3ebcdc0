#pragma once

// The runtime's requests to the device. setDeviceInterfaceOrientation: asks the platform for an
// interface orientation: the device is turned that way, and the interface follows where the
// key window's controller allows it.
//
// Threading: main thread only.

#include "platform/objc/object.h"

class JTDevice : public NSObject {
    OBJC_CLASS(JTDevice, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<JTDevice>&);
    // "setDeviceInterfaceOrientation:" (an interface orientation).
    static void setDeviceInterfaceOrientation(long orientation);

    // Test face: the last orientation asked for (0 before any), and back to none.
    static long lastRequestedOrientation();
    static void resetRequests();

    JTDevice() = default;
};
