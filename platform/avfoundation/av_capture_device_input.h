#pragma once

// A capture device as a session's input. Making one needs the device's permission ("camera"
// for video, "microphone" for audio): without it there is no input and the error says the
// application is not authorized, as the platform answers.
//
// Threading: any thread; the device it holds is immutable here.

#include "platform/avfoundation/av_capture_device.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"

namespace avfoundation {

inline constexpr std::int64_t AVErrorApplicationIsNotAuthorizedToUseDevice = -11852;
inline constexpr std::int64_t AVErrorDeviceNotConnected = -11814;

class AVCaptureInput : public NSObject {
    OBJC_CLASS(AVCaptureInput, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureInput>&) { }
    AVCaptureInput() = default;
};

class AVCaptureDeviceInput : public AVCaptureInput {
    OBJC_CLASS(AVCaptureDeviceInput, AVCaptureInput)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureDeviceInput>&);
    AVCaptureDeviceInput() = default;

    // "deviceInputWithDevice:error:": null, with the error filled when asked, for no device or
    // one the app may not use.
    static Ref<AVCaptureDeviceInput> deviceInputWithDeviceError(Ref<AVCaptureDevice> device, Ref<foundation::NSErrorSlot> error);

    Ref<AVCaptureDevice> const& device() const { return m_device; }

private:
    Ref<AVCaptureDevice> m_device;
};

}
