#pragma once

// A session's output of camera frames: 32-bit BGRA sample buffers handed to its sample-buffer
// delegate ("captureOutput:didOutputSampleBuffer:fromConnection:") on the delegate's queue,
// turned to its connection's orientation. With alwaysDiscardsLateVideoFrames (the default) a
// frame that comes while the delegate still has one is discarded and counted (and the delegate,
// if it answers "captureOutput:didDropSampleBuffer:fromConnection:", told so); without it
// frames wait on the queue. The delegate is held weakly.
//
// Test face: feedFrame hands a frame on as the session does; the counts say what became of
// the frames.
// Threading: configure on any thread; frames come from the main loop's thread (the session's
// camera) or a test.

#include "platform/avfoundation/av_capture_connection.h"
#include "platform/avfoundation/cm_sample_buffer.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace dispatch {
class Queue;
}

namespace avfoundation {

class AVCaptureOutput : public NSObject {
    OBJC_CLASS(AVCaptureOutput, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureOutput>&);
    AVCaptureOutput() = default;

    // The connection to its session's input; null until the output is in a session.
    Ref<AVCaptureConnection> connectionWithMediaType(std::string const& mediaType) const;
    // The session's side.
    void setConnection(Ref<AVCaptureConnection>);
    Ref<AVCaptureConnection> connection() const;
    // A frame of the session's camera, as its sensor holds it.
    virtual void captureFrame(Ref<CMSampleBuffer> const&) { }

private:
    mutable std::mutex m_lock;
    Ref<AVCaptureConnection> m_connection;
};

class AVCaptureVideoDataOutput : public AVCaptureOutput {
    OBJC_CLASS(AVCaptureVideoDataOutput, AVCaptureOutput)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureVideoDataOutput>&);
    AVCaptureVideoDataOutput();

    Ref<foundation::NSDictionary> videoSettings() const;
    // The camera gives BGRA alone: settings asking for another format are not taken.
    void setVideoSettings(Ref<foundation::NSDictionary> settings);
    bool alwaysDiscardsLateVideoFrames() const { return m_discardsLate; }
    void setAlwaysDiscardsLateVideoFrames(bool discards) { m_discardsLate = discards; }

    // "setSampleBufferDelegate:queue:". A null queue takes the delegate off.
    void setSampleBufferDelegate(Ref<NSObject> delegate, std::shared_ptr<dispatch::Queue> queue);
    Ref<NSObject> sampleBufferDelegate() const;

    void captureFrame(Ref<CMSampleBuffer> const& sensorFrame) override;

    // Test face.
    void feedFrame(Ref<CMSampleBuffer> const& sensorFrame) { captureFrame(sensorFrame); }
    std::uint64_t deliveredFrames() const { return m_counts->delivered; }
    std::uint64_t droppedFrames() const { return m_counts->dropped; }

private:
    // Shared with the frames on the queue, which hold the output itself weakly.
    struct Counts {
        std::atomic<int> waiting { 0 };
        std::atomic<std::uint64_t> delivered { 0 };
        std::atomic<std::uint64_t> dropped { 0 };
    };

    mutable std::mutex m_lock;
    Ref<foundation::NSDictionary> m_settings;
    Weak<NSObject> m_delegate;
    std::shared_ptr<dispatch::Queue> m_queue;
    std::atomic<bool> m_discardsLate { true };
    std::shared_ptr<Counts> m_counts { std::make_shared<Counts>() };
};

}
