/*
 * Holds one recording's fixed facts and ends it. For an MP3, the constructor hooks the recorder's
 * captures to the shared conversion. stop() stops the recorder and tells the conversion that the
 * recording ended. close() stops a recording that is still running and deletes an AMR's WAV.
 */
#include "media/capture/record/tg_recorder_entry.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"
#include "platform/objc/send.h"

#include <system_error>

OBJC_DEFINE_CLASS(TGRecorderEntry)

TGRecorderEntry::TGRecorderEntry(RecorderOptions::Format format, Ref<NSObject> recorder, std::string callbackId,
    std::filesystem::path target, std::filesystem::path recording, double sampleRate, int channels, std::shared_ptr<LiveMp3Conversion> mp3)
    : format(format)
    , recorder(std::move(recorder))
    , callbackId(std::move(callbackId))
    , target(std::move(target))
    , recording(std::move(recording))
    , sampleRate(sampleRate)
    , channels(channels)
    , mp3(std::move(mp3))
{
    // Only an MP3 has a loop to wake.
    if (!this->mp3)
        return;
    // The loop then reads right after each capture, not on a timer of its own.
    objc::sendIfResponds(this->recorder.get(), "setCaptureHook:",
        objc::Block::create(std::function<void()>([weakMp3 = std::weak_ptr<LiveMp3Conversion>(this->mp3)] {
            if (auto conversion = weakMp3.lock())
                conversion->soundCaptured();
        })));
}

void TGRecorderEntry::stop()
{
    VX_CHECK_MAIN_THREAD();
    // m_stopped makes stop() run once, and it also makes close() do nothing after a stop.
    if (m_stopped)
        return;
    m_stopped = true;
    objc::send(recorder, "stop");
    // The end notice comes after the recorder's stop, so the loop drains everything the recorder
    // wrote.
    if (mp3)
        mp3->recordingEnded();
}

void TGRecorderEntry::close()
{
    VX_CHECK_MAIN_THREAD();
    if (m_stopped)
        return;
    stop();
    if (format == RecorderOptions::Format::Amr) {
        std::error_code ignored;
        std::filesystem::remove(recording, ignored);
    }
}
