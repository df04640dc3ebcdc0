#pragma once

// What the capture tests share: a camera the app may use, a camera folder of pictures, a queue
// whose tasks run when the test says, and a delegate that keeps the frames it is given.

#include "platform/avfoundation/av_capture_session.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/held_queue.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

#include <memory>
#include <string>
#include <vector>

namespace capturetest {

using testsupport::HeldQueue;

class FrameKeeper : public NSObject {
    OBJC_CLASS(FrameKeeper, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<FrameKeeper>&);
    void didOutput(Ref<avfoundation::AVCaptureOutput>, Ref<avfoundation::CMSampleBuffer>, Ref<avfoundation::AVCaptureConnection>);
    void didDrop(Ref<avfoundation::AVCaptureOutput>, Ref<avfoundation::CMSampleBuffer>, Ref<avfoundation::AVCaptureConnection>);

    std::vector<Ref<avfoundation::CMSampleBuffer>> frames;
    int dropsHeard { 0 };
};

class CaptureSessionFixture : public testsupport::FreshProcessFixture {
protected:
    CaptureSessionFixture();

    // Writes the pictures into the camera folder as PNGs named in order.
    void seeCameraPictures(std::vector<testpictures::Picture> const& pictures);
    // A session with the back camera and a data output whose delegate is `keeper` on `queue`.
    Ref<avfoundation::AVCaptureSession> sessionWithOutput();
    // Frame by frame, the delegate taking each as it comes.
    void takeFrames(int count);
    // The pixel at (x, y) of a BGRA buffer, as RGBA.
    static testpictures::Colour pixelAt(avfoundation::CVPixelBuffer const&, int x, int y);

    testsupport::ScratchFolder camera;
    std::shared_ptr<HeldQueue> queue { std::make_shared<HeldQueue>() };
    Ref<FrameKeeper> keeper;
    Ref<avfoundation::AVCaptureVideoDataOutput> output;
};

}
