/*
 * Builds a session input from a capture device. It first checks that a device was given, then that
 * the permission for the device's media type is authorized. Either failure returns null and, when
 * the caller passed an error slot, fills it with the matching AVFoundation code. On success the
 * new input holds the device.
 */
#include "platform/avfoundation/av_capture_device_input.h"

#include "platform/avfoundation/av_error.h"
#include "platform/objc/class_builder.h"

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureInput)
OBJC_DEFINE_CLASS(AVCaptureDeviceInput)

void AVCaptureDeviceInput::defineMethods(objc::ClassBuilder<AVCaptureDeviceInput>& b)
{
    b.classMethod("deviceInputWithDevice:error:", &AVCaptureDeviceInput::deviceInputWithDeviceError);
    b.method("device", &AVCaptureDeviceInput::device);
}

Ref<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDeviceError(Ref<AVCaptureDevice> device, Ref<foundation::NSErrorSlot> error)
{
    if (!device) {
        if (error)
            error->fill({ AVFoundationErrorDomain, AVErrorDeviceNotConnected, "Cannot use the device: there is none" });
        return nullptr;
    }
    // Any device that is not video is checked against the audio permission, so a non-video device
    // needs "microphone", not "camera".
    auto const type = device->hasMediaType(AVMediaTypeVideo) ? AVMediaTypeVideo : AVMediaTypeAudio;
    if (AVCaptureDevice::authorizationStatusForMediaType(type) != AVAuthorizationStatusAuthorized) {
        if (error)
            error->fill({ AVFoundationErrorDomain, AVErrorApplicationIsNotAuthorizedToUseDevice, "Cannot use " + device->localizedName() });
        return nullptr;
    }
    auto input = objc::make<AVCaptureDeviceInput>();
    input->m_device = std::move(device);
    return input;
}

}
