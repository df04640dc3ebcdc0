/*
 * Supplies the microphone's sound as streams opened from a replaceable source. Each source's open
 * builds a fresh stream for the requested rate and channel count. ToneStream precomputes one
 * period of a sine and loops it, while SamplesStream plays a fixed buffer and then silence. Files
 * are decoded on each open through decodeSoundFile. An unset source, or a file that fails to
 * decode at open, yields silence. The shared device only holds the current source and forwards
 * open to it.
 */
#include "platform/avfoundation/audio_input_device.h"

#include "platform/avfoundation/av_error.h"
#include "platform/avfoundation/sound_file_decoding.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace avfoundation {

namespace {

constexpr double kToneAmplitude = 12000;

// One period of the tone, made when the stream opens and read round and round: a whole number of
// hertz repeats after rate / gcd(hertz, rate) frames (2205 at 44.1 kHz for 440 Hz), so the
// samples stay exact however long the recording.
class ToneStream final : public AudioInputStream {
public:
    ToneStream(int frequency, int sampleRate, int channels)
    {
        // gcd divides both numbers, so the period is a whole number of frames holding whole
        // cycles; e.g. 441 Hz at 44100 has gcd 441 and a 100-frame period.
        auto const frames = sampleRate / std::gcd(frequency, sampleRate);
        double const step = 2 * std::numbers::pi * frequency / sampleRate;
        m_period.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        for (int frame = 0; frame < frames; ++frame) {
            // The frame's value is repeated on every channel, so the period holds frames x
            // channels interleaved samples.
            auto const value = static_cast<std::int16_t>(std::lround(kToneAmplitude * std::sin(step * frame)));
            m_period.insert(m_period.end(), static_cast<std::size_t>(channels), value);
        }
    }

    void read(std::span<std::int16_t> frames) override
    {
        for (auto out = frames.begin(); out != frames.end();) {
            // Copies up to the period's end, then wraps m_at to 0. For example, with a 4410-sample
            // period, m_at at 4000 and 1000 samples wanted, it copies 410 and then 590, leaving
            // m_at at 590.
            auto const count = std::min(static_cast<std::size_t>(frames.end() - out), m_period.size() - m_at);
            out = std::copy_n(m_period.begin() + static_cast<std::ptrdiff_t>(m_at), count, out);
            m_at = (m_at + count) % m_period.size();
        }
    }

private:
    std::vector<std::int16_t> m_period;
    std::size_t m_at { 0 };
};

class SamplesStream final : public AudioInputStream {
public:
    explicit SamplesStream(std::vector<std::int16_t> samples) : m_samples(std::move(samples)) { }

    void read(std::span<std::int16_t> frames) override
    {
        // Copies what is left and zero-fills the rest, so reads past the end return silence and
        // m_at stops at the buffer's size.
        std::size_t const available = std::min(frames.size(), m_samples.size() - m_at);
        std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(m_at), available, frames.begin());
        std::fill(frames.begin() + static_cast<std::ptrdiff_t>(available), frames.end(), 0);
        m_at += available;
    }

private:
    std::vector<std::int16_t> m_samples;
    std::size_t m_at { 0 };
};

class ToneSource final : public AudioInputSource {
public:
    explicit ToneSource(int frequency) : m_frequency(frequency) { }
    std::unique_ptr<AudioInputStream> open(int sampleRate, int channels) const override
    {
        return std::make_unique<ToneStream>(m_frequency, sampleRate, channels);
    }

private:
    int m_frequency;
};

class SilentSource final : public AudioInputSource {
public:
    // An empty buffer, so every read is all zeros.
    std::unique_ptr<AudioInputStream> open(int, int) const override { return std::make_unique<SamplesStream>(std::vector<std::int16_t> {}); }
};

class FileSource final : public AudioInputSource {
public:
    explicit FileSource(std::filesystem::path path) : m_path(std::move(path)) { }
    std::unique_ptr<AudioInputStream> open(int sampleRate, int channels) const override
    {
        // Decodes again on each open, in that stream's format. A failure here still yields a
        // silent stream rather than no stream.
        auto samples = decodeSoundFile(m_path, sampleRate, channels);
        return std::make_unique<SamplesStream>(samples ? std::move(*samples) : std::vector<std::int16_t> {});
    }

private:
    std::filesystem::path m_path;
};

}

std::shared_ptr<AudioInputSource> toneInput(int frequency) { return std::make_shared<ToneSource>(frequency); }

std::shared_ptr<AudioInputSource> silentInput() { return std::make_shared<SilentSource>(); }

foundation::ErrorOr<std::shared_ptr<AudioInputSource>> fileInput(std::filesystem::path const& path)
{
    // Checked once here, so that a recording's stream never meets an unreadable file.
    if (auto decoded = decodeSoundFile(path, 8000, 1); !decoded)
        return decoded.error();
    // The probe's samples are discarded; each stream decodes the file anew.
    return std::shared_ptr<AudioInputSource>(std::make_shared<FileSource>(path));
}

AudioInputDevice& AudioInputDevice::shared()
{
    // A function-local static, created on first use and kept for the program's lifetime.
    static AudioInputDevice device;
    return device;
}

void AudioInputDevice::setSource(std::shared_ptr<AudioInputSource> source) { m_source = std::move(source); }

std::unique_ptr<AudioInputStream> AudioInputDevice::open(int sampleRate, int channels) const
{
    // With no source set the stream is silent, as after reset.
    return (m_source ? m_source : silentInput())->open(sampleRate, channels);
}

void AudioInputDevice::reset() { m_source = nullptr; }

}
