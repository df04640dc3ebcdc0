/*
 * Offers a back camera, a front camera and a microphone, made together on first lookup and held in
 * a static slot until resetDevices. Lookups by media type return them, and authorization calls map
 * media types onto the device permissions store. A device's setters for focus mode, focus point
 * and torch take effect only after lockForConfiguration and only for values that device supports.
 */
#include "platform/avfoundation/av_capture_device.h"

#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

#include <array>
#include <string_view>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureDevice)

namespace {

struct Devices {
    Ref<AVCaptureDevice> back;
    Ref<AVCaptureDevice> front;
    Ref<AVCaptureDevice> microphone;
};

// Shared by every lookup; resetDevices replaces the whole slot.
Devices& slot()
{
    static Devices devices;
    return devices;
}

// The device permission behind a media type; empty for other types.
std::string_view permissionFor(std::string const& mediaType)
{
    if (mediaType == AVMediaTypeVideo)
        return foundation::kCameraPermission;
    if (mediaType == AVMediaTypeAudio)
        return foundation::kMicrophonePermission;
    return {};
}

}

void AVCaptureDevice::defineMethods(objc::ClassBuilder<AVCaptureDevice>& b)
{
    b.classMethod("devicesWithMediaType:", &AVCaptureDevice::devicesWithMediaType);
    b.classMethod("defaultDeviceWithMediaType:", &AVCaptureDevice::defaultDeviceWithMediaType);
    b.classMethod("authorizationStatusForMediaType:", &AVCaptureDevice::authorizationStatusForMediaType);
    b.classMethod("requestAccessForMediaType:completionHandler:", &AVCaptureDevice::requestAccessForMediaTypeCompletionHandler);
    b.method("uniqueID", &AVCaptureDevice::uniqueID);
    b.method("localizedName", &AVCaptureDevice::localizedName);
    b.method("position", &AVCaptureDevice::position);
    b.method("hasMediaType:", &AVCaptureDevice::hasMediaType);
    b.method("unlockForConfiguration", &AVCaptureDevice::unlockForConfiguration);
    b.method("isFocusModeSupported:", &AVCaptureDevice::isFocusModeSupported);
    b.method("focusMode", &AVCaptureDevice::focusMode);
    b.method("isFocusPointOfInterestSupported", &AVCaptureDevice::isFocusPointOfInterestSupported);
    b.method("focusPointOfInterest", &AVCaptureDevice::focusPointOfInterest);
    b.method("hasTorch", &AVCaptureDevice::hasTorch);
    b.method("isTorchModeSupported:", &AVCaptureDevice::isTorchModeSupported);
    b.method("torchMode", &AVCaptureDevice::torchMode);
}

// A device with no position (the microphone) starts with focus locked; the cameras keep the
// member's default focus mode.
Ref<AVCaptureDevice> AVCaptureDevice::made(std::string uniqueID, std::string name, std::string mediaType, std::int64_t position)
{
    auto device = objc::make<AVCaptureDevice>();
    device->m_uniqueID = std::move(uniqueID);
    device->m_localizedName = std::move(name);
    device->m_mediaType = std::move(mediaType);
    device->m_position = position;
    if (position == AVCaptureDevicePositionUnspecified)
        device->m_focusMode = AVCaptureFocusModeLocked;
    return device;
}

Ref<foundation::NSArray> AVCaptureDevice::devicesWithMediaType(std::string const& mediaType)
{
    auto& devices = slot();
    // All three are made together, keyed on the back camera being absent, so after a reset every
    // lookup gets new objects.
    if (!devices.back) {
        devices.back = made("camera.back", "Back Camera", AVMediaTypeVideo,
            AVCaptureDevicePositionBack);
        devices.front = made("camera.front", "Front Camera", AVMediaTypeVideo,
            AVCaptureDevicePositionFront);
        devices.microphone = made("microphone", "Microphone", AVMediaTypeAudio, AVCaptureDevicePositionUnspecified);
    }
    // The back camera comes first, so it is the default video device; an unknown media type gives
    // an empty array.
    if (mediaType == AVMediaTypeVideo)
        return foundation::NSArray::create({ devices.back, devices.front });
    if (mediaType == AVMediaTypeAudio)
        return foundation::NSArray::create({ devices.microphone });
    return foundation::NSArray::create();
}

Ref<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(std::string const& mediaType)
{
    auto devices = devicesWithMediaType(mediaType);
    // An empty list answers null.
    return devices->count() ? Ref<AVCaptureDevice>(static_cast<AVCaptureDevice*>(devices->objectAtIndex(0).get())) : nullptr;
}

std::int64_t AVCaptureDevice::authorizationStatusForMediaType(std::string const& mediaType)
{
    auto const permission = permissionFor(mediaType);
    // An unknown media type answers NotDetermined without consulting the permission store.
    if (permission.empty())
        return AVAuthorizationStatusNotDetermined;
    using foundation::PermissionStatus;
    switch (foundation::DevicePermissions::shared().status(permission)) {
    case PermissionStatus::notDetermined:
        return AVAuthorizationStatusNotDetermined;
    case PermissionStatus::authorized:
    // Limited, whenInUse and provisional count as authorized here, whereas requestAccess below
    // answers true only for authorized.
    case PermissionStatus::limited:
    case PermissionStatus::whenInUse:
    case PermissionStatus::provisional:
        return AVAuthorizationStatusAuthorized;
    case PermissionStatus::denied:
        return AVAuthorizationStatusDenied;
    case PermissionStatus::restricted:
        return AVAuthorizationStatusRestricted;
    }
    // Reached only for a status outside the cases above.
    return AVAuthorizationStatusNotDetermined;
}

void AVCaptureDevice::requestAccessForMediaTypeCompletionHandler(std::string const& mediaType, AccessCompletion completion)
{
    auto const permission = permissionFor(mediaType);
    auto answer = [completion = std::move(completion)](foundation::PermissionStatus status) {
        if (completion)
            completion(status == foundation::PermissionStatus::authorized);
    };
    // An unknown media type is answered false at once, without a request.
    if (permission.empty()) {
        answer(foundation::PermissionStatus::denied);
        return;
    }
    foundation::DevicePermissions::shared().request(std::string(permission), std::move(answer));
}

bool AVCaptureDevice::lockForConfiguration()
{
    // Locking always succeeds; the setters below act only while m_locked is set.
    m_locked = true;
    return true;
}

bool AVCaptureDevice::isFocusModeSupported(std::int64_t mode) const
{
    switch (m_position) {
    case AVCaptureDevicePositionBack:
        // The back camera takes every mode from Locked to ContinuousAutoFocus inclusive, the front
        // camera only those two ends, and any other device only Locked.
        return mode >= AVCaptureFocusModeLocked && mode <= AVCaptureFocusModeContinuousAutoFocus;
    case AVCaptureDevicePositionFront:
        return mode == AVCaptureFocusModeLocked || mode == AVCaptureFocusModeContinuousAutoFocus;
    default:
        return mode == AVCaptureFocusModeLocked;
    }
}

void AVCaptureDevice::setFocusMode(std::int64_t mode)
{
    // An unsupported mode, or a call without the lock, is ignored without error.
    if (m_locked && isFocusModeSupported(mode))
        m_focusMode = mode;
}

void AVCaptureDevice::setFocusPointOfInterest(CGPoint point)
{
    if (m_locked && isFocusPointOfInterestSupported())
        m_focusPoint = point;
}

bool AVCaptureDevice::isTorchModeSupported(std::int64_t mode) const
{
    // A torch mode needs a device with a torch and a mode from Off to Auto inclusive.
    return hasTorch() && mode >= AVCaptureTorchModeOff && mode <= AVCaptureTorchModeAuto;
}

void AVCaptureDevice::setTorchMode(std::int64_t mode)
{
    if (m_locked && isTorchModeSupported(mode))
        m_torchMode = mode;
}

// Dropping the stored references means the next lookup makes devices with default state.
void AVCaptureDevice::resetDevices() { slot() = Devices {}; }

}
