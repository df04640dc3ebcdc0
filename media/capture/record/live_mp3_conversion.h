#pragma once

// The MP3 made while a recording runs: a loop that follows the recorder's growing CAF file (its
// samples from kCafPayloadOffset on) and feeds it to LAME in chunks of kChunkFrames, then, once
// told the recording ended, encodes everything left, flushes, writes the lame tag and deletes
// the CAF. The encoder runs in VBR mode 4 at the recording's rate and channel count.
//
// Every way out deletes the CAF and answers: the Outcome carries the failure (a file that
// cannot be opened or written, an encoder error), after which the target holds no half-written
// sound. A negative count from LAME is such a failure, never bytes in the file. A conversion
// whose loop never ran (its work was dropped) deletes the CAF when it goes.
//
// Threading: run() on a background thread, once; soundCaptured(), recordingEnded() and the
// readers from any thread. While nothing is ready the loop waits up to kPollSeconds on the main
// loop's clock; once a recorder tells it of its captures (soundCaptured), it waits for the next
// word instead and wakes only when there is sound to read. recordingEnded() wakes it at once.
// Lifetime: shared by the recording and the loop; it holds nothing of the plugin.

#include "platform/dispatch/semaphore.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class LiveMp3Conversion {
public:
    static constexpr std::size_t kChunkFrames = 8192;
    // Each poll finds a chunk or more at 44.1 kHz: waking costs more than the encoding waits.
    static constexpr double kPollSeconds = 0.5;

    struct Job {
        std::filesystem::path recording;
        std::filesystem::path target;
        int sampleRate { 8000 };
        int channels { 1 };
    };
    struct Outcome {
        // None on success.
        std::optional<std::string> failure;
    };

    explicit LiveMp3Conversion(Job job) : m_job(std::move(job)) { }
    ~LiveMp3Conversion();
    LiveMp3Conversion(LiveMp3Conversion const&) = delete;
    LiveMp3Conversion& operator=(LiveMp3Conversion const&) = delete;

    Outcome run();
    // The recording's file grew.
    void soundCaptured();
    // No more sound will come: the loop drains what the file holds and finishes.
    void recordingEnded();

    Job const& job() const { return m_job; }
    bool isFinished() const { return m_finished.load(); }
    std::uint64_t framesEncoded() const { return m_framesEncoded.load(); }

    // LAME's worst case for a chunk of `frames`: 1.25 frames + 7200 bytes.
    static std::size_t mp3BufferBytes(std::size_t frames) { return frames + frames / 4 + 7200; }

private:
    Outcome convert();

    Job const m_job;
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_ended { false };
    std::atomic<bool> m_toldOfCaptures { false };
    std::atomic<bool> m_finished { false };
    std::atomic<std::uint64_t> m_framesEncoded { 0 };
    dispatch::Semaphore m_wake;
};
