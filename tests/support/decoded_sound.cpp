/*
 * Decodes a file's best audio stream with FFmpeg into interleaved signed 16-bit samples at the
 * stream's own rate and layout, then measures them. decodeSound opens a decoder and a converter
 * that changes only the sample format, feeds the stream's packets to them, and drains the decoder
 * at the end. tonePower and between read the result.
 */
#include "tests/support/decoded_sound.h"

#include "platform/ffmpeg/ffmpeg_handles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {

namespace {

// A nonzero code adds FFmpeg's text for it; a zero code leaves the message as given.
foundation::Error decodingFailure(std::string what, int code = 0)
{
    return { "DecodedSound", code, what + (code ? ": " + ffmpeg::errorText(code) : std::string()) };
}

}

foundation::ErrorOr<DecodedSound> decodeSound(std::filesystem::path const& path)
{
    auto input = ffmpeg::openMediaFile(path.string());
    if (!input)
        return decodingFailure("no media in " + path.string());
    AVCodec const* codec = nullptr;
    // Returns the stream's index or a negative error code, and a failure message then carries that
    // code.
    int const stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return decodingFailure("no audio track", stream);
    ffmpeg::Codec decoder(avcodec_alloc_context3(codec));
    // Copies the stream's parameters into the decoder, so the rate, layout and format read below
    // are the stream's own.
    avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar);
    if (int const opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return decodingFailure("decoder", opened);
    DecodedSound sound;
    sound.codec = codec->name;
    sound.sampleRate = decoder->sample_rate;
    sound.channels = decoder->ch_layout.nb_channels;
    SwrContext* made = nullptr;
    // Both sides use the same layout and rate, and only the format becomes packed S16, so each
    // frame converts to its own number of sample frames.
    swr_alloc_set_opts2(&made, &decoder->ch_layout, AV_SAMPLE_FMT_S16, decoder->sample_rate, &decoder->ch_layout, decoder->sample_fmt,
        decoder->sample_rate, 0, nullptr);
    ffmpeg::Resampler converter(made);
    if (int const initialised = swr_init(converter.get()); initialised < 0)
        return decodingFailure("conversion", initialised);
    ffmpeg::Packet packet(av_packet_alloc());
    ffmpeg::Frame frame(av_frame_alloc());
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            std::size_t const before = sound.samples.size();
            // A stereo frame of 1024 samples adds 2048 values, and the converter writes into that
            // new tail.
            sound.samples.resize(before + static_cast<std::size_t>(frame->nb_samples * sound.channels));
            auto* out = reinterpret_cast<std::uint8_t*>(sound.samples.data() + before);
            swr_convert(converter.get(), &out, frame->nb_samples, const_cast<std::uint8_t const**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            receive();
        av_packet_unref(packet.get());
    }
    // A null packet starts draining, so this last receive collects the frames the decoder still
    // held.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    return sound;
}

double tonePower(std::span<std::int16_t const> samples, int sampleRate, int channels, double frequency)
{
    std::size_t const frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0)
        return 0;
    // The Goertzel coefficient is 2cos(2πf/rate): 1000 Hz at 8000 Hz gives about 1.414.
    double const coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sampleRate);
    double previous = 0, beforePrevious = 0, energy = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // Only the first channel is read, one value every `channels` samples.
        double const x = samples[i * static_cast<std::size_t>(channels)];
        energy += x * x;
        double const s = x + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = s;
    }
    // This is the squared magnitude at the frequency, taken from the last two filter states;
    // silence has zero energy and answers 0.
    double const power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A pure tone of N frames puts N/2 of its energy's weight at its own frequency.
    return energy > 0 ? power / (energy * static_cast<double>(frames) / 2) : 0;
}

std::span<std::int16_t const> between(DecodedSound const& sound, double fromSeconds, double toSeconds)
{
    auto at = [&](double seconds) {
        // Negative times clamp to 0. At 44100 Hz stereo, 0.5 s is frame 22050 and sample index
        // 44100, capped at the sample count.
        auto const frame = static_cast<std::size_t>(std::max(0.0, seconds) * sound.sampleRate);
        return std::min(frame * static_cast<std::size_t>(sound.channels), sound.samples.size());
    };
    return std::span<std::int16_t const>(sound.samples).subspan(at(fromSeconds), at(toSeconds) - at(fromSeconds));
}

}
