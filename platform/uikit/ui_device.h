#pragma once

// The device: idiom (phone or pad), orientation, system name and version, model, and whether
// its screen has a notch (whose status bar is 44 points high, not 20).
//
// Test face: every value is settable, and setAnswersUserInterfaceIdiom(false) makes the
// current device an object that does not respond to "userInterfaceIdiom" at all, as older
// systems do. The device's values live once per process, whichever object currentDevice is.
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <string>

namespace uikit {

class UIDevice : public NSObject {
    OBJC_CLASS(UIDevice, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIDevice>&);
    UIDevice() = default;

    static Ref<UIDevice> currentDevice();

    // A phone unless a test chose otherwise. Reached by dynamic send only when the device
    // answers it; C++ callers check answersUserInterfaceIdiom() first.
    NSInteger userInterfaceIdiom() const;
    NSInteger orientation() const;
    std::string systemName() const;
    std::string systemVersion() const;
    std::string model() const;
    std::string name() const;
    bool hasNotch() const;
    bool isGeneratingDeviceOrientationNotifications() const;
    void beginGeneratingDeviceOrientationNotifications();
    void endGeneratingDeviceOrientationNotifications();

    // Test face.
    static void setUserInterfaceIdiom(NSInteger idiom);
    static void setAnswersUserInterfaceIdiom(bool answers);
    static bool answersUserInterfaceIdiom();
    // Posts UIDeviceOrientationDidChangeNotification when the value changes.
    static void setOrientation(NSInteger orientation);
    static void setSystemVersion(std::string version);
    static void setModel(std::string model);
    static void setHasNotch(bool notch);
    static void resetCurrentDevice();
};

}
