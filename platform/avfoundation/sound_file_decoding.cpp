/*
 * Reads a whole sound file with FFmpeg into one vector of interleaved signed 16-bit samples. It
 * opens the file, picks the best audio stream, opens a decoder for it and sets up a resampler from
 * the decoder's format to the rate and channel count asked for. Packets of that stream are sent to
 * the decoder, each decoded frame goes through the resampler, and at the end the decoder and then
 * the resampler are drained. The optional length limit is checked against the declared duration
 * before decoding and against the decoded sample count during and after it.
 */
#include "platform/avfoundation/sound_file_decoding.h"

#include "platform/avfoundation/av_error.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

#include <algorithm>

namespace avfoundation {

namespace {

// Every error from here is AVErrorDecodeFailed; a nonzero FFmpeg code adds its text after a colon,
// and 0 leaves the message as is.
foundation::Error inputDecodeError(std::string what, int code = 0)
{
    return { AVFoundationErrorDomain, AVErrorDecodeFailed, what + (code ? ": " + ffmpeg::errorText(code) : std::string()) };
}

}

foundation::ErrorOr<std::vector<std::int16_t>> decodeSoundFile(std::filesystem::path const& path, int sampleRate, int channels,
    double maxSeconds)
{
    auto input = ffmpeg::openMediaFile(path.string());
    if (!input)
        return foundation::Error { AVFoundationErrorDomain, AVErrorFileFormatNotRecognized, "no media in " + path.string() };
    AVCodec const* codec = nullptr;
    // Returns the stream's index or a negative FFmpeg error, and writes the stream's decoder into
    // codec.
    int const stream = ffmpeg::av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return inputDecodeError("no audio track in " + path.string(), stream < 0 ? stream : 0);
    auto const tooLong = [&] { return inputDecodeError(path.string() + " lasts longer than " + std::to_string(int(maxSeconds)) + " seconds"); };
    // The duration is in AV_TIME_BASE units, so 45,000,000 over a base of 1,000,000 is 45 seconds
    // and is refused against a 30-second limit. AV_NOPTS_VALUE means the file declares no
    // duration, which leaves the check to the decoded length.
    if (maxSeconds > 0 && input->duration != AV_NOPTS_VALUE && double(input->duration) / AV_TIME_BASE > maxSeconds)
        return tooLong();
    // Counts interleaved samples, not frames: 30 seconds at 44100 Hz in stereo is 1,323,000 × 2 =
    // 2,646,000. The seconds times the rate is truncated before the channel count multiplies it,
    // and 0 means no limit.
    std::size_t const maxSamples = maxSeconds > 0 ? std::size_t(maxSeconds * sampleRate) * std::size_t(channels) : 0;
    ffmpeg::Codec decoder(ffmpeg::avcodec_alloc_context3(codec));
    ffmpeg::avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar);
    if (int const opened = ffmpeg::avcodec_open2(decoder.get(), codec, nullptr); opened < 0)
        return inputDecodeError("opening the decoder", opened);
    AVChannelLayout layout;
    ffmpeg::av_channel_layout_default(&layout, channels);
    SwrContext* made = nullptr;
    // The output layout, format and rate come first, then the decoder's input layout, format and
    // rate.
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
        // The upper bound of output frames for this input plus what the resampler still buffers; a
        // null frame asks only for the buffered part.
        int const room = ffmpeg::swr_get_out_samples(resampler.get(), decoded ? decoded->nb_samples : 0);
        if (room <= 0)
            return;
        std::size_t const before = samples.size();
        // The vector grows by room frames times the channel count.
        samples.resize(before + static_cast<std::size_t>(room * channels));
        auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + before);
        int const got = ffmpeg::swr_convert(resampler.get(), &out, room, decoded ? const_cast<std::uint8_t const**>(decoded->extended_data) : nullptr,
            decoded ? decoded->nb_samples : 0);
        // Shrinks to what was actually written; a negative result counts as 0, so that call adds
        // nothing.
        samples.resize(before + static_cast<std::size_t>(std::max(got, 0) * channels));
    };
    auto receive = [&] {
        // Takes every frame the decoder has ready, since one packet can yield several frames or
        // none.
        while (ffmpeg::avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            convert(frame.get());
            ffmpeg::av_frame_unref(frame.get());
        }
    };
    while (ffmpeg::av_read_frame(input.get(), packet.get()) >= 0) {
        // Packets of other streams, and packets the decoder refuses, are skipped without an error.
        if (packet->stream_index == stream && ffmpeg::avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            receive();
        ffmpeg::av_packet_unref(packet.get());
        // A stream may declare no length, or a wrong one: the decoded length decides.
        if (maxSamples && samples.size() > maxSamples)
            return tooLong();
    }
    // A null packet starts draining, receive collects the frames the decoder still held, and
    // convert(nullptr) flushes the samples the resampler delayed.
    ffmpeg::avcodec_send_packet(decoder.get(), nullptr);
    receive();
    convert(nullptr);
    // Checked again because the drained frames and the flush can pass the limit after the read
    // loop ended.
    if (maxSamples && samples.size() > maxSamples)
        return tooLong();
    return samples;
}

}
