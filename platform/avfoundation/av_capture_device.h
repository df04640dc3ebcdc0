#pragma once

// The phone's capture devices: the back and the front camera (video) and the microphone
// (audio), one shared object each. The back camera has a torch and every focus mode; the front
// one has no torch and focuses continuously or stays locked. Focus and torch modes change only
// between lockForConfiguration and unlockForConfiguration; a mode the device does not support,
// or a change without the lock, is ignored, where the system would raise.
//
// Authorization is the device's permission (platform/device/device_permissions.h):
// "camera" for video, "microphone" for audio, the same that AVAudioSession's record permission
// reads. A request for an undetermined one raises the device's prompt; the completion runs on
// the main loop with whether access was granted.
//
// Test face: resetDevices() stands for a fresh process (the devices' modes as at start).
// Threading: main thread only.

#include "platform/foundation/ns_array.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace avfoundation {

inline constexpr char AVMediaTypeVideo[] = "vide";
inline constexpr char AVMediaTypeAudio[] = "soun";

enum AVCaptureDevicePosition : std::int64_t {
    AVCaptureDevicePositionUnspecified = 0,
    AVCaptureDevicePositionBack = 1,
    AVCaptureDevicePositionFront = 2,
};

enum AVCaptureFocusMode : std::int64_t {
    AVCaptureFocusModeLocked = 0,
    AVCaptureFocusModeAutoFocus = 1,
    AVCaptureFocusModeContinuousAutoFocus = 2,
};

enum AVCaptureTorchMode : std::int64_t {
    AVCaptureTorchModeOff = 0,
    AVCaptureTorchModeOn = 1,
    AVCaptureTorchModeAuto = 2,
};

enum AVAuthorizationStatus : std::int64_t {
    AVAuthorizationStatusNotDetermined = 0,
    AVAuthorizationStatusRestricted = 1,
    AVAuthorizationStatusDenied = 2,
    AVAuthorizationStatusAuthorized = 3,
};

class AVCaptureDevice : public NSObject {
    OBJC_CLASS(AVCaptureDevice, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureDevice>&);
    AVCaptureDevice() = default;

    // The back camera first.
    static Ref<foundation::NSArray> devicesWithMediaType(std::string const& mediaType);
    // The back camera for video, the microphone for audio; null for other types.
    static Ref<AVCaptureDevice> defaultDeviceWithMediaType(std::string const& mediaType);
    static std::int64_t authorizationStatusForMediaType(std::string const& mediaType);
    using AccessCompletion = std::function<void(bool granted)>;
    static void requestAccessForMediaTypeCompletionHandler(std::string const& mediaType, AccessCompletion completion);

    std::string const& uniqueID() const { return m_uniqueID; }
    std::string const& localizedName() const { return m_localizedName; }
    std::int64_t position() const { return m_position; }
    bool hasMediaType(std::string const& mediaType) const { return mediaType == m_mediaType; }

    // "lockForConfiguration:" (for C++ callers only: no error comes back, it always succeeds).
    bool lockForConfiguration();
    void unlockForConfiguration() { m_locked = false; }

    bool isFocusModeSupported(std::int64_t mode) const;
    std::int64_t focusMode() const { return m_focusMode; }
    void setFocusMode(std::int64_t mode);
    bool isFocusPointOfInterestSupported() const { return m_position == AVCaptureDevicePositionBack; }
    CGPoint focusPointOfInterest() const { return m_focusPoint; }
    void setFocusPointOfInterest(CGPoint point);

    bool hasTorch() const { return m_position == AVCaptureDevicePositionBack; }
    bool isTorchModeSupported(std::int64_t mode) const;
    std::int64_t torchMode() const { return m_torchMode; }
    void setTorchMode(std::int64_t mode);

    static void resetDevices();

private:
    static Ref<AVCaptureDevice> made(std::string uniqueID, std::string name, std::string mediaType, std::int64_t position);

    std::string m_uniqueID;
    std::string m_localizedName;
    std::string m_mediaType;
    std::int64_t m_position { AVCaptureDevicePositionUnspecified };
    bool m_locked { false };
    std::int64_t m_focusMode { AVCaptureFocusModeContinuousAutoFocus };
    CGPoint m_focusPoint { 0.5, 0.5 };
    std::int64_t m_torchMode { AVCaptureTorchModeOff };
};

}
