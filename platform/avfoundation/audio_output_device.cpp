/*
 * Accumulates played sound into one interleaved buffer indexed by clock time since the last reset.
 * mix turns a clock time into a sample offset and adds scaled frames there. Sources registered per
 * owner render when flushed. The buffer is exported through the WAV writer.
 */
#include "platform/avfoundation/audio_output_device.h"

#include "platform/audiofile/wav_file.h"
#include "platform/dispatch/main_loop.h"

#include <algorithm>
#include <cmath>

namespace avfoundation {

AudioOutputDevice& AudioOutputDevice::shared()
{
    static AudioOutputDevice device;
    return device;
}

void AudioOutputDevice::mix(double seconds, std::span<std::int16_t const> frames, float volume, std::size_t framesLater)
{
    // Before the first reset nothing is recorded.
    if (!m_recording || frames.empty() || volume <= 0)
        return;
    // The frame is round((seconds - origin) x 44100), floored at 0, plus framesLater, then x 2 for
    // the channels. For example, 0.5 s after reset with framesLater 10 gives (22050 + 10) x 2 =
    // 44120.
    auto const start = (static_cast<std::size_t>(std::max<long long>(0, std::llround((seconds - m_origin) * kSampleRate))) + framesLater) * kChannels;
    // Any gap before the new frames is filled with silence.
    if (m_samples.size() < start + frames.size())
        m_samples.resize(start + frames.size(), 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        float const sum = m_samples[start + i] + frames[i] * volume;
        // The sum is kept in float and clamped, so overlapping loud sources saturate instead of
        // wrapping.
        m_samples[start + i] = static_cast<std::int16_t>(std::clamp(std::lround(sum), -32768L, 32767L));
    }
}

void AudioOutputDevice::addSource(void const* owner, Renderer renderer)
{
    // At most one source per owner: adding again replaces the earlier renderer.
    removeSource(owner);
    m_sources.push_back({ owner, std::move(renderer) });
}

void AudioOutputDevice::removeSource(void const* owner)
{
    std::erase_if(m_sources, [owner](Source const& source) { return source.owner == owner; });
}

void AudioOutputDevice::flush()
{
    // A renderer may remove its source.
    auto const sources = m_sources;
    for (auto const& source : sources)
        source.renderer();
}

std::vector<std::uint8_t> AudioOutputDevice::wav() const { return audiofile::wavFile(m_samples, kSampleRate, kChannels); }

foundation::ErrorOr<void> AudioOutputDevice::writeWav(std::filesystem::path const& path) const
{
    return audiofile::writeWavFile(path, m_samples, kSampleRate, kChannels);
}

void AudioOutputDevice::reset()
{
    m_samples.clear();
    m_recording = true;
    m_origin = dispatch::MainLoop::main().now();
}

}
