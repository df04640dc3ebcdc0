#pragma once

// What the runtime tells plugins about the device. The values are process-wide and may be read
// and set from any thread; tests set them to choose between older and newer platform forms.

// The OS version as the small code of JTDeviceOSInfo::systemVersion: 0 iOS 6 or earlier,
// 1 iOS 7, 2 iOS 8, 3 iOS 9, and one more for each later major version (iOS 17 is 11).
constexpr int systemVersionCodeForMajor(int majorVersion)
{
    return majorVersion <= 6 ? 0 : majorVersion - 6;
}

class JTDeviceOSInfo {
public:
    // The device we stand in for runs iOS 17 and has a notch.
    static constexpr int kDefaultSystemVersion = systemVersionCodeForMajor(17);
    static constexpr bool kDefaultIsIPhoneX = true;

    JTDeviceOSInfo() = delete;

    static int systemVersion();
    // A screen with a notch and a home indicator.
    static bool qn_isIPhoneX();

    // Test face.
    static void setSystemVersion(int code);
    static void setIsIPhoneX(bool);
    // Back to the defaults above.
    static void reset();
};
