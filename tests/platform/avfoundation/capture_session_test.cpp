/*
 * Drives capture sessions through the shared fixture and checks what the keeper delegate receives.
 * Folder pictures and films are shown in turn, round and round, at 30 frames a second, turned a
 * quarter to the left into 1920 x 1080 BGRA frames; smaller ones sit at their size on a grey
 * scene. Presets size frames only from the commit. Inputs need a camera, its permission and no
 * other camera. The output drops frames while its delegate is busy unless told to wait, and a
 * connection can turn frames upright.
 */
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_capture_device_input.h"
#include "platform/avfoundation/av_capture_session.h"
#include "platform/avfoundation/av_capture_video_data_output.h"
#include "platform/avfoundation/camera_sight.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_number.h"
#include "tests/platform/avfoundation/capture_session_fixture.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace avfoundation;
using namespace capturetest;
using testpictures::Colour;
using testpictures::Picture;

// Fills RGBA bytes, alpha 255, four per pixel: 64 x 64 gives 16384 bytes.
Picture solid(int width, int height, Colour colour)
{
    Picture picture { width, height, {} };
    for (int n = 0; n < width * height; ++n)
        picture.pixels.insert(picture.pixels.end(), { std::uint8_t(colour.r), std::uint8_t(colour.g), std::uint8_t(colour.b), 255 });
    return picture;
}

// Colours are compared as near, not equal; a failure names the place and the colour seen.
void expectColour(Colour seen, Colour wanted, char const* where)
{
    EXPECT_TRUE(testpictures::near(seen, wanted)) << where << ": " << testpictures::describe(seen);
}

using CaptureSession = CaptureSessionFixture;

TEST_F(CaptureSession, TheCameraFolderIsSeenFrameByFrameAsTheSensorHoldsIt)
{
    // A portrait picture, 1080 wide and 1920 tall, then a small blue one.
    seeCameraPictures({ testpictures::quadrants(1080, 1920), solid(64, 64, testpictures::kBlue) });
    auto session = sessionWithOutput();
    session->startRunning();
    EXPECT_TRUE(session->isRunning());
    // Starting queues nothing; the first frame needs one frame interval.
    EXPECT_EQ(queue->waiting(), 0u) << "the first frame comes a frame's time later";

    loop.advance(AVCaptureSession::kFrameInterval);
    queue->run();
    ASSERT_EQ(keeper->frames.size(), 1u);
    auto const& first = *keeper->frames[0]->imageBuffer();
    // The portrait picture turned fills the landscape frame: 1920 x 1080.
    EXPECT_EQ(first.width(), 1920);
    EXPECT_EQ(first.height(), 1080);
    EXPECT_EQ(first.pixelFormatType(), kCVPixelFormatType_32BGRA);
    // The upright picture lies a quarter turn to the left: its top right at the frame's top left.
    expectColour(pixelAt(first, 100, 100), testpictures::kGreen, "top left");
    expectColour(pixelAt(first, 100, 980), testpictures::kRed, "bottom left");
    expectColour(pixelAt(first, 1820, 100), testpictures::kWhite, "top right");
    expectColour(pixelAt(first, 1820, 980), testpictures::kBlue, "bottom right");

    takeFrames(30);
    // One frame before and 30 in takeFrames; none is dropped, since each is delivered before the
    // next.
    EXPECT_EQ(keeper->frames.size(), 31u) << "30 frames a second";
    EXPECT_EQ(output->droppedFrames(), 0u);
    // A small picture is seen at its size in the middle of the grey scene: 64 x 64 pixels
    // around the frame's centre, grey beyond.
    auto const& second = *keeper->frames.back()->imageBuffer();
    // The 64 x 64 square around (960, 540) spans x 928 to 991 and y 508 to 571, so (990, 510) is
    // inside and (994, 540) and (960, 506) are just outside.
    expectColour(pixelAt(second, 960, 540), testpictures::kBlue, "the second picture's middle");
    expectColour(pixelAt(second, 960 + 30, 540 - 30), testpictures::kBlue, "inside its corner");
    for (auto const& [x, y] : { std::pair { 960 + 34, 540 }, std::pair { 960, 540 - 34 }, std::pair { 100, 100 } })
        expectColour(pixelAt(second, x, y), { CameraSight::kGrey, CameraSight::kGrey, CameraSight::kGrey, 255 }, "the scene around it");
    takeFrames(30);
    // Frame 61 comes a second after the second picture appeared, and the folder starts over at the
    // first.
    expectColour(pixelAt(*keeper->frames.back()->imageBuffer(), 100, 100), testpictures::kGreen, "round again");

    session->stopRunning();
    EXPECT_FALSE(session->isRunning());
    auto const seen = keeper->frames.size();
    // A whole second after the stop, with the queue run, must bring nothing new.
    loop.advance(1);
    queue->run();
    EXPECT_EQ(keeper->frames.size(), seen) << "no frames after the stop";
    // The output's delivered count matches what the delegate kept.
    EXPECT_EQ(output->deliveredFrames(), seen);
}

// A film in the camera folder is played, each frame from its time, then the next picture; the
// frames lie at their size in the grey scene, as pictures do.
TEST_F(CaptureSession, TheCameraPlaysTheFilmsOfItsFolder)
{
    // Ten frames at 10 a second: a one-second film, without sound.
    testsupport::writeClip(camera.path() / "a-film.mp4", { .width = 64, .height = 48, .frameRate = 10, .frames = 10, .audio = false });
    seeCameraPictures({ solid(64, 64, testpictures::kBlue) });
    // Reads frames by time straight from the folder, without a session, at the sensor's 1920 x
    // 1080.
    CameraSight const sight(camera.path(), 1920, 1080);
    // One film and one picture.
    EXPECT_EQ(sight.pictureCount(), 2u);
    // The 64 x 48 film turned with the sensor: 48 x 64 around the frame's centre.
    auto const middle = [&](double seconds) {
        auto frame = sight.frameAt(seconds);
        std::vector<int> seen;
        // All four points lie inside the 48 x 64 film area, x 936 to 983 and y 508 to 571.
        for (auto const& [x, y] : { std::pair { 950, 530 }, std::pair { 970, 550 }, std::pair { 960, 520 }, std::pair { 945, 555 } }) {
            auto const colour = pixelAt(*frame, x, y);
            seen.insert(seen.end(), { colour.r, colour.g, colour.b });
        }
        return seen;
    };
    // 0.05 and 0.09 seconds fall in film frame 0 (0 to 0.1); 0.15 falls in frame 1.
    auto const first = middle(0.05);
    EXPECT_NE(first, middle(0.15)) << "the next frame at its time";
    EXPECT_EQ(first, middle(0.09)) << "a frame stays until the next one's time";
    expectColour(pixelAt(*sight.frameAt(0.05), 100, 100), { CameraSight::kGrey, CameraSight::kGrey, CameraSight::kGrey, 255 }, "the scene");
    expectColour(pixelAt(*sight.frameAt(1.5), 960, 540), testpictures::kBlue, "the picture after the film");
    // At 2.05 seconds the film is 0.05 seconds in again, after one second of film and one of
    // picture.
    EXPECT_EQ(first, middle(2.05)) << "round again";
}

TEST_F(CaptureSession, PresetsSizeTheFramesFromTheCommit)
{
    struct Case {
        char const* preset;
        bool known;
        int width;
        int height;
    };
    // The unknown preset cannot be set and leaves frames at the High size.
    Case const cases[] = {
        { AVCaptureSessionPresetHigh, true, 1920, 1080 },
        { AVCaptureSessionPreset640x480, true, 640, 480 },
        { AVCaptureSessionPreset1280x720, true, 1280, 720 },
        { AVCaptureSessionPresetLow, true, 192, 144 },
        { "AVCaptureSessionPresetHuge", false, 1920, 1080 },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.preset);
        auto session = sessionWithOutput();
        // Each new session starts at High.
        EXPECT_EQ(session->sessionPreset(), AVCaptureSessionPresetHigh);
        EXPECT_EQ(session->canSetSessionPreset(row.preset), row.known);
        session->setSessionPreset(row.preset);
        session->startRunning();
        loop.advance(AVCaptureSession::kFrameInterval);
        // The frame made before the stop is already on the held queue, so running it afterwards
        // still hands it over.
        session->stopRunning();
        queue->run();
        ASSERT_FALSE(keeper->frames.empty());
        EXPECT_EQ(keeper->frames.back()->imageBuffer()->width(), row.width);
        EXPECT_EQ(keeper->frames.back()->imageBuffer()->height(), row.height);
        // Detaches the shared output before the next row adds it to a new session.
        session->removeOutput(output);
    }

    auto session = sessionWithOutput();
    session->startRunning();
    // A preset set between begin and commit is held back while the session keeps running.
    session->beginConfiguration();
    session->setSessionPreset(AVCaptureSessionPreset640x480);
    loop.advance(AVCaptureSession::kFrameInterval);
    queue->run();
    EXPECT_EQ(keeper->frames.back()->imageBuffer()->width(), 1920) << "not before the commit";
    session->commitConfiguration();
    loop.advance(AVCaptureSession::kFrameInterval);
    queue->run();
    EXPECT_EQ(keeper->frames.back()->imageBuffer()->width(), 640);
    session->stopRunning();
}

TEST_F(CaptureSession, InputsNeedTheCameraAndItsPermission)
{
    auto back = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    // The second video device, the front camera.
    auto front = Ref<AVCaptureDevice>(static_cast<AVCaptureDevice*>(AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo)->objectAtIndex(1).get()));
    auto session = objc::make<AVCaptureSession>();
    auto input = AVCaptureDeviceInput::deviceInputWithDeviceError(back, nullptr);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->device().get(), back.get());
    EXPECT_TRUE(session->canAddInput(input));
    session->addInput(input);
    // The same input cannot be added twice.
    EXPECT_FALSE(session->canAddInput(input)) << "once";
    auto other = AVCaptureDeviceInput::deviceInputWithDeviceError(front, nullptr);
    // A second camera input is refused while one is in the session.
    EXPECT_FALSE(session->canAddInput(other)) << "one camera at a time";
    session->removeInput(input);
    EXPECT_TRUE(session->canAddInput(other));
    EXPECT_EQ(session->inputs()->count(), 0u);

    auto slot = objc::make<foundation::NSErrorSlot>();
    // A null device gives no input and a DeviceNotConnected error in the slot.
    EXPECT_FALSE(AVCaptureDeviceInput::deviceInputWithDeviceError(nullptr, slot));
    ASSERT_TRUE(slot->error());
    EXPECT_EQ(slot->error()->code(), AVErrorDeviceNotConnected);
    // An undecided permission refuses input just as a denied one does.
    for (auto status : { foundation::PermissionStatus::denied, foundation::PermissionStatus::notDetermined }) {
        foundation::DevicePermissions::shared().set(foundation::kCameraPermission, status);
        auto refused = objc::make<foundation::NSErrorSlot>();
        EXPECT_FALSE(AVCaptureDeviceInput::deviceInputWithDeviceError(back, refused));
        ASSERT_TRUE(refused->error());
        EXPECT_EQ(refused->error()->domain(), AVFoundationErrorDomain);
        EXPECT_EQ(refused->error()->code(), AVErrorApplicationIsNotAuthorizedToUseDevice);
    }

    // Without a camera a running session delivers nothing.
    session->addOutput(output);
    // With no input there is no video connection, so running delivers nothing.
    EXPECT_FALSE(output->connectionWithMediaType(AVMediaTypeVideo));
    session->startRunning();
    loop.advance(1);
    queue->run();
    EXPECT_TRUE(keeper->frames.empty());
    session->stopRunning();
}

TEST_F(CaptureSession, LateFramesAreDiscardedAndCounted)
{
    // A small bitmap frame fed by hand, without a session.
    auto frame = CMSampleBuffer::create(CVPixelBuffer::withBitmap({ 4, 2, 4, TGZPixels(32, 200) }), kCMTimeZero);
    EXPECT_TRUE(output->alwaysDiscardsLateVideoFrames());
    // The first frame waits for the delegate; the next two find it still busy and are discarded.
    output->feedFrame(frame);
    output->feedFrame(frame);
    output->feedFrame(frame);
    EXPECT_EQ(output->droppedFrames(), 2u) << "the delegate still had the first";
    queue->run();
    EXPECT_EQ(keeper->frames.size(), 1u);
    // Running the queue also tells the delegate of both drops through didDrop.
    EXPECT_EQ(keeper->dropsHeard, 2);
    EXPECT_EQ(output->deliveredFrames(), 1u);

    output->feedFrame(frame);
    queue->run();
    EXPECT_EQ(keeper->frames.size(), 2u) << "a frame after the delegate is free is taken";

    output->setAlwaysDiscardsLateVideoFrames(false);
    // With discarding off, both frames wait their turn and reach the delegate, so the drop count
    // stays at 2.
    output->feedFrame(frame);
    output->feedFrame(frame);
    queue->run();
    EXPECT_EQ(keeper->frames.size(), 4u) << "kept waiting instead";
    EXPECT_EQ(output->droppedFrames(), 2u);

    output->feedFrame(frame);
    // Released before the queue runs; the frame fed just before is not delivered, so the count
    // stays 4.
    keeper = nullptr;
    queue->run();
    EXPECT_EQ(output->deliveredFrames(), 4u) << "a delegate gone is not called";
}

TEST_F(CaptureSession, AnOutputsConnectionTurnsItsFramesAndItTakesOnlyBGRA)
{
    seeCameraPictures({ testpictures::quadrants(1080, 1920) });
    auto session = sessionWithOutput();
    auto connection = output->connectionWithMediaType(AVMediaTypeVideo);
    ASSERT_TRUE(connection);
    // By default the connection keeps the sensor's quarter turn.
    EXPECT_EQ(connection->videoOrientation(), AVCaptureVideoOrientationLandscapeRight);
    connection->setVideoOrientation(AVCaptureVideoOrientationPortrait);
    // 9 is not an orientation and is ignored, leaving portrait.
    connection->setVideoOrientation(9);
    EXPECT_EQ(connection->videoOrientation(), AVCaptureVideoOrientationPortrait);
    session->startRunning();
    loop.advance(AVCaptureSession::kFrameInterval);
    session->stopRunning();
    queue->run();
    ASSERT_EQ(keeper->frames.size(), 1u);
    auto const& upright = *keeper->frames[0]->imageBuffer();
    // Portrait frames are 1080 x 1920 and show the picture as drawn.
    EXPECT_EQ(upright.width(), 1080);
    EXPECT_EQ(upright.height(), 1920);
    expectColour(pixelAt(upright, 100, 100), testpictures::kRed, "upright again");
    expectColour(pixelAt(upright, 980, 1820), testpictures::kWhite, "its bottom right");

    // The requested format number is not kept: the settings read back as BGRA, the only format the
    // output takes.
    output->setVideoSettings(foundation::NSDictionary::create({ { kCVPixelBufferPixelFormatTypeKey, foundation::NSNumber::numberWithUnsignedInt(875704422) } }));
    auto format = output->videoSettings()->objectForKey(kCVPixelBufferPixelFormatTypeKey);
    ASSERT_TRUE(objc::ref_cast<foundation::NSNumber>(format));
    EXPECT_EQ(objc::ref_cast<foundation::NSNumber>(format)->unsignedIntValue(), kCVPixelFormatType_32BGRA);
}

}
