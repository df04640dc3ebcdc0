#pragma once

// What identifies this installation of the app to the runtime vendor's services.

#include "platform/objc/object.h"

#include <string>

class JTDeviceInfo : public NSObject {
    OBJC_CLASS(JTDeviceInfo, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<JTDeviceInfo>&);

    // A UUID made at the first call and kept in the app's user defaults, so it stays the same
    // across launches and goes with the app. Main thread.
    static std::string uniqueAppInstanceIdentifier();
};
