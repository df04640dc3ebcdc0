/*
 * Hands camera frames to a delegate on its queue. AVCaptureOutput keeps the connection the session
 * gives it, under its own lock. AVCaptureVideoDataOutput keeps BGRA settings, a weak delegate, a
 * queue and counts shared with queued blocks. captureFrame takes the delegate and queue under the
 * lock, then either drops the frame while an earlier one is still waiting, or orients it by the
 * connection and queues it. Each queued block lowers the waiting count after delivery.
 */
#include "platform/avfoundation/av_capture_video_data_output.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureOutput)
OBJC_DEFINE_CLASS(AVCaptureVideoDataOutput)

void AVCaptureOutput::defineMethods(objc::ClassBuilder<AVCaptureOutput>& b)
{
    b.method("connectionWithMediaType:", &AVCaptureOutput::connectionWithMediaType);
}

Ref<AVCaptureConnection> AVCaptureOutput::connectionWithMediaType(std::string const& mediaType) const
{
    // Only the video media type has a connection; any other type answers null.
    return mediaType == AVMediaTypeVideo ? connection() : nullptr;
}

void AVCaptureOutput::setConnection(Ref<AVCaptureConnection> connection)
{
    std::lock_guard lock(m_lock);
    m_connection = std::move(connection);
}

Ref<AVCaptureConnection> AVCaptureOutput::connection() const
{
    std::lock_guard lock(m_lock);
    return m_connection;
}

namespace {

// The default settings, and the only pixel format setVideoSettings accepts.
Ref<foundation::NSDictionary> bgraSettings()
{
    return foundation::NSDictionary::create({ { kCVPixelBufferPixelFormatTypeKey,
        foundation::NSNumber::numberWithUnsignedInt(kCVPixelFormatType_32BGRA) } });
}

}

void AVCaptureVideoDataOutput::defineMethods(objc::ClassBuilder<AVCaptureVideoDataOutput>& b)
{
    b.method("videoSettings", &AVCaptureVideoDataOutput::videoSettings);
    b.method("setVideoSettings:", &AVCaptureVideoDataOutput::setVideoSettings);
    b.method("alwaysDiscardsLateVideoFrames", &AVCaptureVideoDataOutput::alwaysDiscardsLateVideoFrames);
    b.method("setAlwaysDiscardsLateVideoFrames:", &AVCaptureVideoDataOutput::setAlwaysDiscardsLateVideoFrames);
    b.method("sampleBufferDelegate", &AVCaptureVideoDataOutput::sampleBufferDelegate);
}

AVCaptureVideoDataOutput::AVCaptureVideoDataOutput() : m_settings(bgraSettings()) { }

Ref<foundation::NSDictionary> AVCaptureVideoDataOutput::videoSettings() const
{
    std::lock_guard lock(m_lock);
    return m_settings;
}

void AVCaptureVideoDataOutput::setVideoSettings(Ref<foundation::NSDictionary> settings)
{
    if (!settings)
        return;
    auto const value = settings->objectForKey(kCVPixelBufferPixelFormatTypeKey);
    auto const* format = dynamic_cast<foundation::NSNumber const*>(value.get());
    // Settings without the format key, with a non-number there, or with another format are
    // ignored, and the previous settings stay.
    if (!format || format->unsignedIntValue() != kCVPixelFormatType_32BGRA)
        return;
    std::lock_guard lock(m_lock);
    m_settings = std::move(settings);
}

void AVCaptureVideoDataOutput::setSampleBufferDelegate(Ref<NSObject> delegate, std::shared_ptr<dispatch::Queue> queue)
{
    std::lock_guard lock(m_lock);
    // A null queue clears the delegate, and a null delegate clears the queue, so the two are
    // either both set or both unset.
    m_delegate = queue ? Weak<NSObject>(delegate.get()) : Weak<NSObject>();
    m_queue = queue && delegate ? std::move(queue) : nullptr;
}

Ref<NSObject> AVCaptureVideoDataOutput::sampleBufferDelegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.lock();
}

void AVCaptureVideoDataOutput::captureFrame(Ref<CMSampleBuffer> const& sensorFrame)
{
    std::shared_ptr<dispatch::Queue> queue;
    Ref<NSObject> delegate;
    {
        std::lock_guard lock(m_lock);
        queue = m_queue;
        delegate = m_delegate.lock();
    }
    // With no delegate or queue the frame is simply lost and counted neither as delivered nor as
    // dropped.
    if (!queue || !delegate || !sensorFrame)
        return;
    auto const connection = this->connection();
    // A shared copy, so queued blocks can still update the counts after the output itself is
    // freed.
    auto counts = m_counts;
    Weak<AVCaptureVideoDataOutput> self(this);
    Weak<NSObject> listener(delegate.get());
    // Waiting counts frames queued and not yet finished; with one outstanding, every new frame is
    // dropped until that block finishes, while with discarding off frames pile up on the queue.
    if (m_discardsLate && counts->waiting > 0) {
        ++counts->dropped;
        // The drop notice goes to the delegate only if it answers the selector.
        queue->async([self, listener, sensorFrame, connection] {
            objc::sendIfResponds(listener.lock().get(), "captureOutput:didDropSampleBuffer:fromConnection:",
                Ref<AVCaptureOutput>(self.lock()), sensorFrame, connection);
        });
        return;
    }
    // Without a connection, i.e. with no camera in the session, the sensor frame passes on
    // unturned.
    auto frame = connection ? CMSampleBuffer::create(connection->oriented(sensorFrame->imageBuffer()), sensorFrame->presentationTimeStamp())
                            : sensorFrame;
    ++counts->waiting;
    queue->async([self, listener, frame, connection, counts] {
        auto output = self.lock();
        auto owner = listener.lock();
        // Delivered is counted only when both the output and the delegate still exist at run time.
        if (output && owner) {
            ++counts->delivered;
            objc::send(owner.get(), "captureOutput:didOutputSampleBuffer:fromConnection:", Ref<AVCaptureOutput>(output), frame, connection);
        }
        // Lowered in every case, so a frame whose delegate vanished still stops blocking later
        // frames.
        --counts->waiting;
    });
}

}
