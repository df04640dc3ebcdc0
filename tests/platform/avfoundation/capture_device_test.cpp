/*
 * Checks the emulated capture devices. The video list holds a back camera and then a front one,
 * and only the back one has a torch and is the default. A default microphone answers to audio
 * only. Focus and torch modes change only while the camera is locked and only to modes that camera
 * supports; otherwise they stay at continuous autofocus and torch off. Authorization for video and
 * audio mirrors the camera and microphone permissions, and concurrent requests share one prompt
 * while each handler still gets its answer.
 */
#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace avfoundation;
using foundation::DevicePermissions;
using foundation::PermissionStatus;

class CaptureDevice : public testsupport::FreshProcessFixture {
protected:
    // Registers the AVFoundation classes before any test body looks up a device or sends to a
    // class by name.
    CaptureDevice() { registerAVFoundationClasses(); }
};

// Answers the device at index in the list for the media type, or null when the list is shorter, so
// a missing camera fails an ASSERT instead of reading past the end. With two cameras, index 1
// gives the front one and index 2 gives null.
Ref<AVCaptureDevice> deviceAt(std::string const& type, unsigned long index)
{
    auto devices = AVCaptureDevice::devicesWithMediaType(type);
    return index < devices->count() ? Ref<AVCaptureDevice>(static_cast<AVCaptureDevice*>(devices->objectAtIndex(index).get()))
                                    : nullptr;
}

TEST_F(CaptureDevice, BackAndFrontCamerasAndTheMicrophone)
{
    auto back = deviceAt(AVMediaTypeVideo, 0);
    auto front = deviceAt(AVMediaTypeVideo, 1);
    ASSERT_TRUE(back && front);
    EXPECT_EQ(AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo)->count(), 2u);
    // Compared by pointer: the default video device must be the very object at index 0, not an
    // equal copy.
    EXPECT_EQ(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo).get(), back.get());
    EXPECT_EQ(back->position(), AVCaptureDevicePositionBack);
    EXPECT_EQ(front->position(), AVCaptureDevicePositionFront);
    EXPECT_TRUE(back->hasTorch());
    EXPECT_FALSE(front->hasTorch());
    auto microphone = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeAudio);
    ASSERT_TRUE(microphone);
    EXPECT_TRUE(microphone->hasMediaType(AVMediaTypeAudio));
    EXPECT_FALSE(microphone->hasMediaType(AVMediaTypeVideo));
    // A media type no device has yields no default device.
    EXPECT_FALSE(AVCaptureDevice::defaultDeviceWithMediaType("text"));
    // sendClass finds the class and selector by name at run time, so this proves the class method
    // is registered under that selector; at the start of a test video access reads NotDetermined.
    EXPECT_EQ(objc::sendClass<std::int64_t>("AVCaptureDevice", "authorizationStatusForMediaType:", std::string(AVMediaTypeVideo)),
        AVAuthorizationStatusNotDetermined)
        << "reached by name";
}

TEST_F(CaptureDevice, FocusAndTorchChangeOnlyUnderTheLockAndWhereSupported)
{
    // focusAfter and torchAfter are what the camera reports after the unlock, not what was asked
    // for.
    struct Case {
        char const* label;
        unsigned long camera;
        bool locked;
        std::int64_t focus;
        std::int64_t torch;
        std::int64_t focusAfter;
        std::int64_t torchAfter;
    };
    // Rows 2, 3 and 5 expect continuous autofocus and torch off, the modes the reset leaves,
    // because the change is refused; 7 and 9 lie past the last focus and torch modes.
    Case const cases[] = {
        { "back, locked", 0, true, AVCaptureFocusModeAutoFocus, AVCaptureTorchModeOn, AVCaptureFocusModeAutoFocus, AVCaptureTorchModeOn },
        { "back, not locked", 0, false, AVCaptureFocusModeLocked, AVCaptureTorchModeOn, AVCaptureFocusModeContinuousAutoFocus,
            AVCaptureTorchModeOff },
        { "front: no single autofocus, no torch", 1, true, AVCaptureFocusModeAutoFocus, AVCaptureTorchModeOn,
            AVCaptureFocusModeContinuousAutoFocus, AVCaptureTorchModeOff },
        { "front: locked focus", 1, true, AVCaptureFocusModeLocked, AVCaptureTorchModeOff, AVCaptureFocusModeLocked,
            AVCaptureTorchModeOff },
        { "back: a mode past the last", 0, true, 7, 9, AVCaptureFocusModeContinuousAutoFocus, AVCaptureTorchModeOff },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        // Restores every camera's modes so a row never reads what the row before it set; without
        // it, row 2 would read the AutoFocus and torch on left by row 1.
        AVCaptureDevice::resetDevices();
        auto camera = deviceAt(AVMediaTypeVideo, row.camera);
        ASSERT_TRUE(camera);
        // Unlocked rows skip the lock, so their setters must be ignored.
        if (row.locked)
            EXPECT_TRUE(camera->lockForConfiguration());
        camera->setFocusMode(row.focus);
        camera->setTorchMode(row.torch);
        // Called even when the lock was never taken; values set under the lock must survive the
        // unlock.
        camera->unlockForConfiguration();
        EXPECT_EQ(camera->focusMode(), row.focusAfter);
        EXPECT_EQ(camera->torchMode(), row.torchAfter);
    }
}

TEST_F(CaptureDevice, AuthorizationIsTheDevicesCameraAndMicrophonePermission)
{
    struct Case {
        PermissionStatus status;
        std::int64_t authorization;
    };
    Case const cases[] = {
        { PermissionStatus::notDetermined, AVAuthorizationStatusNotDetermined },
        { PermissionStatus::authorized, AVAuthorizationStatusAuthorized },
        { PermissionStatus::denied, AVAuthorizationStatusDenied },
        { PermissionStatus::restricted, AVAuthorizationStatusRestricted },
    };
    for (auto const& row : cases) {
        // Both permissions get the same status, so one expected value serves video and audio.
        DevicePermissions::shared().set(foundation::kCameraPermission, row.status);
        DevicePermissions::shared().set(foundation::kMicrophonePermission, row.status);
        EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo), row.authorization);
        EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeAudio), row.authorization);
    }
    // AVAudioSession's record permission comes from the same microphone permission that
    // authorizationStatusForMediaType reads.
    DevicePermissions::shared().set(foundation::kMicrophonePermission, PermissionStatus::authorized);
    EXPECT_EQ(AVAudioSession::sharedInstance()->recordPermission(), AVAudioSessionRecordPermissionGranted)
        << "the session reads the same permission";
}

TEST_F(CaptureDevice, ARequestShowsThePromptAndEveryRequestHearsItsAnswer)
{
    auto& permissions = DevicePermissions::shared();
    permissions.set(foundation::kCameraPermission, PermissionStatus::notDetermined);
    // The prompt answers authorized by itself 0.5 seconds after it is shown.
    permissions.setAsk(foundation::kCameraPermission, { .answer = PermissionStatus::authorized, .afterSeconds = 0.5 });
    std::vector<bool> answers;
    // Every request appends its answer, in the order the handlers are called.
    auto request = [&] { AVCaptureDevice::requestAccessForMediaTypeCompletionHandler(AVMediaTypeVideo, [&](bool granted) { answers.push_back(granted); }); };
    request();
    loop.advance(0.25);
    // At 0.25 seconds the first prompt is still open, so this request must join it rather than
    // show a second one.
    request();
    EXPECT_EQ(permissions.prompts(), std::vector<std::string> { "camera" }) << "one prompt for both";
    // Total 0.499 seconds, just short of the 0.5 at which the prompt answers.
    loop.advance(0.249);
    EXPECT_TRUE(answers.empty());
    // Total 0.501 seconds: both waiting handlers hear true and the prompt is gone.
    loop.advance(0.002);
    EXPECT_EQ(answers, (std::vector<bool> { true, true }));
    EXPECT_TRUE(permissions.prompts().empty());
    EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo), AVAuthorizationStatusAuthorized);
    // Once decided, a request is answered from the stored status; runUntilIdle delivers that
    // answer.
    request();
    loop.runUntilIdle();
    EXPECT_EQ(answers.size(), 3u) << "decided: answered without a prompt";

    permissions.set(foundation::kMicrophonePermission, PermissionStatus::notDetermined);
    // byUser: no timer answers this prompt; only answer() does.
    permissions.setAsk(foundation::kMicrophonePermission, { .answer = PermissionStatus::authorized, .byUser = true });
    std::optional<bool> recording;
    AVAudioSession::sharedInstance()->requestRecordPermission([&](bool granted) { recording = granted; });
    loop.advance(60);
    EXPECT_FALSE(recording) << "waits for the person";
    // answer() reports false when no prompt for that permission is showing, and changes nothing.
    EXPECT_FALSE(permissions.answer(foundation::kCameraPermission, PermissionStatus::denied)) << "no camera prompt shown";
    // Answering denied calls the waiting handler with false and stores the decision, which
    // recordPermission then reads.
    EXPECT_TRUE(permissions.answer(foundation::kMicrophonePermission, PermissionStatus::denied));
    EXPECT_EQ(recording, false);
    EXPECT_EQ(AVAudioSession::sharedInstance()->recordPermission(), AVAudioSessionRecordPermissionDenied);
}

}
