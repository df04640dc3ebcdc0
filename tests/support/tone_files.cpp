/*
 * Makes sine test tones as interleaved 16-bit samples, writes them as WAV, as MP3 or ADTS AAC
 * through FFmpeg, or as AMR by way of a WAV and the voice converter, and measures a tone's
 * frequency back from zero crossings. toneSamples is the one source of samples: writeWavTone hands
 * them to the WAV writer, writeEncodedTone resamples them frame by frame into the encoder and
 * drains packets through writePackets, and writeAmrTone goes through writeWavTone first. Every
 * failure comes back as a foundation error built by failure.
 */
#include "tests/support/tone_files.h"

#include "platform/audiofile/wav_file.h"
#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/voiceconverter/voice_converter.h"

#include <cmath>
#include <numbers>

namespace testsupport {

namespace {

// The FFmpeg error text is appended only for a nonzero code, so failures that carry no code read
// as the bare description.
foundation::Error failure(std::string what, int code = 0)
{
    return { "ToneFiles", code, what + (code ? ": " + ffmpeg::errorText(code) : std::string()) };
}

// Sends one frame, or nullptr to flush the encoder, then writes every packet it hands back; EAGAIN
// means it wants more input and EOF that the flush is over, and both end the loop as success.
foundation::ErrorOr<void> writePackets(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, AVFrame* frame)
{
    if (int const sent = avcodec_send_frame(encoder, frame); sent < 0)
        return failure("encoding", sent);
    ffmpeg::Packet packet(av_packet_alloc());
    while (true) {
        int const received = avcodec_receive_packet(encoder, packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return failure("encoding", received);
        // Packets carry encoder time (1/sampleRate); the muxer may change the stream's time base
        // in avformat_write_header, so timestamps are rescaled before writing.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // av_interleaved_write_frame takes the packet's reference and resets it, so the same
        // packet can receive the next one.
        if (int const written = av_interleaved_write_frame(output, packet.get()); written < 0)
            return failure("writing", written);
    }
}

}

Tone steppedTone(double seconds, int sampleRate)
{
    return Tone { seconds, sampleRate, 1, [](int second) { return steppedFrequency(second); } };
}

std::vector<std::int16_t> toneSamples(Tone const& tone)
{
    // Rounded, so 1.5 s at 44100 Hz gives 66150 frames.
    auto const frames = static_cast<std::size_t>(std::llround(tone.seconds * tone.sampleRate));
    std::vector<std::int16_t> samples;
    samples.reserve(frames * static_cast<std::size_t>(tone.channels));
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // Frame 44100 at 44100 Hz is second 1, so a stepped tone changes frequency at each whole
        // second.
        int const second = static_cast<int>(i / static_cast<std::size_t>(tone.sampleRate));
        // The phase accumulates rather than being recomputed from i, so a frequency step keeps the
        // wave continuous instead of jumping.
        phase += 2 * std::numbers::pi * tone.frequency(second) / tone.sampleRate;
        // Amplitude 12000 stays well inside the int16 range; every channel gets the same value.
        auto const value = static_cast<std::int16_t>(std::lround(12000 * std::sin(phase)));
        for (int c = 0; c < tone.channels; ++c)
            samples.push_back(value);
    }
    return samples;
}

foundation::ErrorOr<void> writeWavTone(std::filesystem::path const& path, Tone const& tone)
{
    return audiofile::writeWavFile(path, toneSamples(tone), tone.sampleRate, tone.channels);
}

foundation::ErrorOr<void> writeEncodedTone(std::filesystem::path const& path, Tone const& tone)
{
    // Any extension other than ".mp3" gets AAC in an ADTS container.
    bool const mp3 = path.extension() == ".mp3";
    AVCodec const* codec = mp3 ? avcodec_find_encoder_by_name("libmp3lame") : avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return failure(mp3 ? "no MP3 encoder" : "no AAC encoder");
    AVFormatContext* made = nullptr;
    if (int const result = avformat_alloc_output_context2(&made, nullptr, mp3 ? "mp3" : "adts", path.c_str()); result < 0)
        return failure("output", result);
    ffmpeg::OutputFile output(made);
    ffmpeg::Codec encoder(avcodec_alloc_context3(codec));
    encoder->sample_rate = tone.sampleRate;
    av_channel_layout_default(&encoder->ch_layout, tone.channels);
    // The encoder's first listed sample format; the resampler below converts the S16 samples into
    // it.
    encoder->sample_fmt = codec->sample_fmts[0];
    encoder->bit_rate = 64000;
    encoder->time_base = { 1, tone.sampleRate };
    if (int const result = avcodec_open2(encoder.get(), codec, nullptr); result < 0)
        return failure("opening the encoder", result);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    // Copied after avcodec_open2, so the stream sees the frame size and extradata the open encoder
    // settled on.
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    stream->time_base = encoder->time_base;
    if (int const result = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0)
        return failure("cannot write " + path.string(), result);
    if (int const result = avformat_write_header(output.get(), nullptr); result < 0)
        return failure("header", result);

    SwrContext* resampler = nullptr;
    swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt, tone.sampleRate, &encoder->ch_layout,
        AV_SAMPLE_FMT_S16, tone.sampleRate, 0, nullptr);
    ffmpeg::Resampler converter(resampler);
    swr_init(converter.get());
    auto const samples = toneSamples(tone);
    // An encoder reporting no fixed frame size gets 1152 samples a frame.
    int const frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1152;
    std::int64_t pts = 0;
    std::size_t const total = samples.size() / static_cast<std::size_t>(tone.channels);
    for (std::size_t at = 0; at < total; at += static_cast<std::size_t>(frameSize)) {
        // The last frame may be short: 44100 samples in 1024-sample frames give 43 full frames and
        // one of 68.
        int const count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frameSize), total - at));
        ffmpeg::Frame frame(av_frame_alloc());
        frame->nb_samples = count;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = tone.sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        if (int const result = av_frame_get_buffer(frame.get(), 0); result < 0)
            return failure("frame", result);
        auto const* in = reinterpret_cast<std::uint8_t const*>(samples.data() + at * static_cast<std::size_t>(tone.channels));
        // The input is one interleaved plane, hence a single pointer; rate and layout match, so
        // count samples in give count out.
        swr_convert(converter.get(), frame->extended_data, count, &in, count);
        frame->pts = pts;
        // pts counts samples, which matches the 1/sampleRate time base.
        pts += count;
        if (auto written = writePackets(encoder.get(), output.get(), stream, frame.get()); !written)
            return written;
    }
    if (auto written = writePackets(encoder.get(), output.get(), stream, nullptr); !written)
        return written;
    if (int const result = av_write_trailer(output.get()); result < 0)
        return failure("trailer", result);
    return {};
}

foundation::ErrorOr<void> writeAmrTone(std::filesystem::path const& path, double seconds)
{
    auto wav = path;
    // "clip.amr" gets its source beside it as "clip.source.wav", left in place afterwards.
    wav.replace_extension(".source.wav");
    // Mono at the converter's sample rate, with the default 440 Hz frequency.
    if (auto written = writeWavTone(wav, Tone { seconds, VoiceConverter::kSampleRate, 1 }); !written)
        return written;
    if (!VoiceConverter::wavToAmr(wav.string(), path.string()))
        return failure("AMR encoding");
    return {};
}

double dominantFrequency(std::span<std::int16_t const> samples, int sampleRate, int channels)
{
    std::size_t const frames = samples.size() / static_cast<std::size_t>(channels);
    // Fewer than two frames have no pair to compare and give 0.
    if (frames < 2)
        return 0;
    int crossings = 0;
    for (std::size_t i = 1; i < frames; ++i) {
        auto const before = samples[(i - 1) * static_cast<std::size_t>(channels)];
        auto const now = samples[i * static_cast<std::size_t>(channels)];
        // Zero counts as non-negative, so only a change of sign counts as a crossing.
        if ((before < 0) != (now < 0))
            ++crossings;
    }
    // Each cycle crosses twice: a 440 Hz second at 44100 Hz has about 880 crossings, and 880 / 2 *
    // 44100 / 44100 = 440.
    return crossings / 2.0 * sampleRate / static_cast<double>(frames);
}

}
