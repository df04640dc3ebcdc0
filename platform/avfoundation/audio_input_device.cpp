#include "platform/avfoundation/audio_input_device.h"

#include "platform/avfoundation/av_error.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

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
        auto const frames = sampleRate / std::gcd(frequency, sampleRate);
        double const step = 2 * std::numbers::pi * frequency / sampleRate;
        m_period.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        for (int frame = 0; frame < frames; ++frame) {
            auto const value = static_cast<std::int16_t>(std::lround(kToneAmplitude * std::sin(step * frame)));
            m_period.insert(m_period.end(), static_cast<std::size_t>(channels), value);
        }
    }

    void read(std::span<std::int16_t> frames) override
    {
        for (auto out = frames.begin(); out != frames.end();) {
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
    std::unique_ptr<AudioInputStream> open(int, int) const override { return std::make_unique<SamplesStream>(std::vector<std::int16_t> {}); }
};

foundation::Error inputDecodeError(std::string what, int code = 0)
{
    return { AVFoundationErrorDomain, AVErrorDecodeFailed, what + (code ? ": " + ffmpeg::errorText(code) : std::string()) };
}

// The whole first audio track as interleaved 16-bit frames at the given format.
foundation::ErrorOr<std::vector<std::int16_t>> decodeFile(std::filesystem::path const& path, int sampleRate, int channels)
{
    auto input = ffmpeg::openMediaFile(path.string());
    if (!input)
        return foundation::Error { AVFoundationErrorDomain, AVErrorFileFormatNotRecognized, "no media in " + path.string() };
    AVCodec const* codec = nullptr;
    int const stream = ffmpeg::av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return inputDecodeError("no audio track in " + path.string(), stream < 0 ? stream : 0);
    ffmpeg::Codec decoder(ffmpeg::avcodec_alloc_context3(codec));
    ffmpeg::avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar);
    if (int const opened = ffmpeg::avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return inputDecodeError("opening the decoder", opened);
    AVChannelLayout layout;
    ffmpeg::av_channel_layout_default(&layout, channels);
    SwrContext* made = nullptr;
    if (int const set = ffmpeg::swr_alloc_set_opts2(&made, &layout, AV_SAMPLE_FMT_S16, sampleRate, &decoder->ch_layout, decoder->sample_fmt,
            decoder->sample_rate, 0, nullptr);
        set < 0)
        return inputDecodeError("resampling", set);
    ffmpeg::Resampler resampler(made);
    if (int const initialised = ffmpeg::swr_init(resampler.get()); initialised < 0)
        return inputDecodeError("resampling", initialised);

    std::vector<std::int16_t> samples;
    ffmpeg::Packet packet(ffmpeg::av_packet_alloc());
    ffmpeg::Frame frame(ffmpeg::av_frame_alloc());
    auto convert = [&](AVFrame const* decoded) {
        int const room = ffmpeg::swr_get_out_samples(resampler.get(), decoded ? decoded->nb_samples : 0);
        if (room <= 0)
            return;
        std::size_t const before = samples.size();
        samples.resize(before + static_cast<std::size_t>(room * channels));
        auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + before);
        int const got = ffmpeg::swr_convert(resampler.get(), &out, room, decoded ? const_cast<std::uint8_t const**>(decoded->extended_data) : nullptr,
            decoded ? decoded->nb_samples : 0);
        samples.resize(before + static_cast<std::size_t>(std::max(got, 0) * channels));
    };
    auto receive = [&] {
        while (ffmpeg::avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            convert(frame.get());
            ffmpeg::av_frame_unref(frame.get());
        }
    };
    while (ffmpeg::av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && ffmpeg::avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            receive();
        ffmpeg::av_packet_unref(packet.get());
    }
    ffmpeg::avcodec_send_packet(decoder.get(), nullptr);
    receive();
    convert(nullptr);
    return samples;
}

class FileSource final : public AudioInputSource {
public:
    explicit FileSource(std::filesystem::path path) : m_path(std::move(path)) { }
    std::unique_ptr<AudioInputStream> open(int sampleRate, int channels) const override
    {
        auto samples = decodeFile(m_path, sampleRate, channels);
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
    if (auto decoded = decodeFile(path, 8000, 1); !decoded)
        return decoded.error();
    return std::shared_ptr<AudioInputSource>(std::make_shared<FileSource>(path));
}

AudioInputDevice& AudioInputDevice::shared()
{
    static AudioInputDevice device;
    return device;
}

void AudioInputDevice::setSource(std::shared_ptr<AudioInputSource> source) { m_source = std::move(source); }

std::unique_ptr<AudioInputStream> AudioInputDevice::open(int sampleRate, int channels) const
{
    return (m_source ? m_source : silentInput())->open(sampleRate, channels);
}

void AudioInputDevice::reset() { m_source = nullptr; }

}
