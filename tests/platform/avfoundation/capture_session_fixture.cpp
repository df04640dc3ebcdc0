/*
 * Builds the shared capture test setup: classes registered, camera permission granted, the
 * device's camera folder pointed at a scratch folder, and a video data output whose delegate is
 * the keeper on a held queue. Tests write pictures with seeCameraPictures, build a session with
 * sessionWithOutput and drive time with takeFrames. pixelAt reads the BGRA frames back.
 */
#include "tests/platform/avfoundation/capture_session_fixture.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_capture_device_input.h"
#include "platform/device/device_media.h"
#include "platform/device/device_permissions.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <fstream>

OBJC_DEFINE_CLASS(capturetest::FrameKeeper)

namespace capturetest {

using namespace avfoundation;

// Binds the delegate selectors to member functions so the output can reach the keeper by selector.
void FrameKeeper::defineMethods(objc::ClassBuilder<FrameKeeper>& b)
{
    b.method("captureOutput:didOutputSampleBuffer:fromConnection:", &FrameKeeper::didOutput);
    b.method("captureOutput:didDropSampleBuffer:fromConnection:", &FrameKeeper::didDrop);
}

// Keeps a Ref to each frame so tests can read its pixels after the call returns.
void FrameKeeper::didOutput(Ref<AVCaptureOutput>, Ref<CMSampleBuffer> frame, Ref<AVCaptureConnection>) { frames.push_back(frame); }

void FrameKeeper::didDrop(Ref<AVCaptureOutput>, Ref<CMSampleBuffer>, Ref<AVCaptureConnection>) { ++dropsHeard; }

CaptureSessionFixture::CaptureSessionFixture()
{
    registerAVFoundationClasses();
    objc::registerClass<FrameKeeper>();
    // Granted before any session so that creating the device input succeeds.
    foundation::DevicePermissions::shared().set(foundation::kCameraPermission, foundation::PermissionStatus::authorized);
    // Changes only the camera folder of the current media and sets the copy back.
    auto media = foundation::DeviceMedia::current();
    media.cameraFolder = camera.path();
    foundation::DeviceMedia::set(media);
    keeper = objc::make<FrameKeeper>();
    output = objc::make<AVCaptureVideoDataOutput>();
    output->setSampleBufferDelegate(keeper, queue);
}

void CaptureSessionFixture::seeCameraPictures(std::vector<testpictures::Picture> const& pictures)
{
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        // Named picture0.png, picture1.png and so on in vector order; binary mode keeps the PNG
        // bytes intact.
        std::ofstream file(camera.path() / ("picture" + std::to_string(n) + ".png"), std::ios::binary);
        file << testpictures::pngOf(pictures[n]);
    }
}

Ref<AVCaptureSession> CaptureSessionFixture::sessionWithOutput()
{
    auto session = objc::make<AVCaptureSession>();
    session->addInput(AVCaptureDeviceInput::deviceInputWithDeviceError(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo), nullptr));
    session->addOutput(output);
    return session;
}

void CaptureSessionFixture::takeFrames(int count)
{
    for (int n = 0; n < count; ++n) {
        // One frame is made, then the queue runs, so each frame reaches the delegate before the
        // next one exists and none is late.
        loop.advance(AVCaptureSession::kFrameInterval);
        queue->run();
    }
}

testpictures::Colour CaptureSessionFixture::pixelAt(CVPixelBuffer const& buffer, int x, int y)
{
    // Four bytes a pixel; rows step by bytesPerRow. With 7680 bytes a row, (100, 100) starts at
    // byte 768400.
    auto const* pixel = buffer.baseAddress() + y * buffer.bytesPerRow() + x * 4;
    // BGRA order: byte 2 is red, 1 green, 0 blue, 3 alpha.
    return { pixel[2], pixel[1], pixel[0], pixel[3] };
}

}
