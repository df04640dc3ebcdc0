/*
 * Turns the packets of one audio stream into interleaved signed 16-bit frames in the output
 * device's rate and channel count, collected in m_pending. open finds the decoder for the stream,
 * opens it and builds a resampler from the decoder's format to the device's. The caller feeds
 * packets to decode, then a null packet to drain the decoder and flush the resampler. take hands
 * out what has been collected and empties m_pending, and pendingFrames tells how many frames are
 * waiting.
 */
#include "platform/avfoundation/track_decoder.h"

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/av_error.h"

namespace avfoundation {

namespace {

foundation::Error decodeError(std::string const& what, int code)
{
    return { AVFoundationErrorDomain, AVErrorDecodeFailed, what + ": " + ffmpeg::errorText(code) };
}

}

AudioTrackDecoder::AudioTrackDecoder(ffmpeg::Codec codec, ffmpeg::Resampler resampler)
    : m_codec(std::move(codec))
    , m_resampler(std::move(resampler))
    , m_frame(ffmpeg::av_frame_alloc())
{
}

foundation::ErrorOr<std::unique_ptr<AudioTrackDecoder>> AudioTrackDecoder::open(AVStream const& stream)
{
    // The decoder is chosen by the stream's codec id alone.
    AVCodec const* codec = ffmpeg::avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return foundation::Error { AVFoundationErrorDomain, AVErrorDecoderNotFound, "no decoder for the sound" };
    ffmpeg::Codec context(ffmpeg::avcodec_alloc_context3(codec));
    if (!context)
        return foundation::Error { NSOSStatusErrorDomain, AVERROR(ENOMEM), "no memory for a decoder" };
    if (int const result = ffmpeg::avcodec_parameters_to_context(context.get(), stream.codecpar); result < 0)
        return decodeError("decoder parameters", result);
    // Set before the decoder opens so that it reads packet timestamps in the stream's time base.
    context->pkt_timebase = stream.time_base;
    if (int const result = ffmpeg::avcodec_open2(context.get(), codec, nullptr); result < 0)
        return decodeError("opening the decoder", result);
    // The rate and channel count are checked only after open, because opening is what fills them
    // in.
    if (context->sample_rate <= 0 || context->ch_layout.nb_channels <= 0)
        return foundation::Error { AVFoundationErrorDomain, AVErrorFailedToParse, "the sound has no format" };

    AVChannelLayout input {};
    // An unspecified channel order is replaced by the default layout for the same channel count,
    // so the resampler has positions to map.
    if (context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ffmpeg::av_channel_layout_default(&input, context->ch_layout.nb_channels);
    else
        ffmpeg::av_channel_layout_copy(&input, &context->ch_layout);
    AVChannelLayout output {};
    ffmpeg::av_channel_layout_default(&output, AudioOutputDevice::kChannels);
    SwrContext* resampler = nullptr;
    int const made = ffmpeg::swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S16, AudioOutputDevice::kSampleRate, &input,
        context->sample_fmt, context->sample_rate, 0, nullptr);
    // Both layouts are released before any check, so every return path below has already freed
    // them.
    ffmpeg::av_channel_layout_uninit(&input);
    ffmpeg::av_channel_layout_uninit(&output);
    ffmpeg::Resampler owned(resampler);
    if (made < 0 || !owned)
        return foundation::Error { NSOSStatusErrorDomain, made, "no resampler" };
    if (int const result = ffmpeg::swr_init(owned.get()); result < 0)
        return foundation::Error { NSOSStatusErrorDomain, result, "resampler: " + ffmpeg::errorText(result) };
    return std::unique_ptr<AudioTrackDecoder>(new AudioTrackDecoder(std::move(context), std::move(owned)));
}

foundation::ErrorOr<void> AudioTrackDecoder::decode(AVPacket const* packet)
{
    // A null packet tells the decoder the stream has ended.
    int const sent = ffmpeg::avcodec_send_packet(m_codec.get(), packet);
    // A packet with bad data is dropped as success; frames already waiting in the decoder stay
    // there until the next call drains them.
    if (sent == AVERROR_INVALIDDATA)
        return {};
    // AVERROR_EOF means draining had already started, so the loop still runs to collect what is
    // left.
    if (sent < 0 && sent != AVERROR_EOF)
        return decodeError("decoding", sent);
    while (true) {
        int const received = ffmpeg::avcodec_receive_frame(m_codec.get(), m_frame.get());
        // EAGAIN means the decoder needs more input, and EOF means it is fully drained; neither is
        // an error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        // A frame that fails to decode is skipped and the next one is asked for.
        if (received == AVERROR_INVALIDDATA)
            continue;
        if (received < 0)
            return decodeError("decoding", received);
        auto converted = convert(m_frame.get());
        // The frame is released before the result is checked, so it is empty for the next receive
        // even after an error.
        ffmpeg::av_frame_unref(m_frame.get());
        if (!converted)
            return converted;
    }
    // At the end, what the resampler still holds.
    return packet ? foundation::ErrorOr<void> {} : convert(nullptr);
}

foundation::ErrorOr<void> AudioTrackDecoder::convert(AVFrame const* frame)
{
    int const inputFrames = frame ? frame->nb_samples : 0;
    // room counts frames per channel; a negative value is an FFmpeg error.
    int const room = ffmpeg::swr_get_out_samples(m_resampler.get(), inputFrames);
    if (room < 0)
        return decodeError("resampling", room);
    if (room == 0)
        return {};
    std::size_t const before = m_pending.size();
    // SoundFrames leaves these new samples uninitialised, so the buffer must be cut back to what
    // was written on every path below.
    m_pending.resize(before + static_cast<std::size_t>(room) * AudioOutputDevice::kChannels);
    auto* out = reinterpret_cast<std::uint8_t*>(m_pending.data() + before);
    int const converted = ffmpeg::swr_convert(m_resampler.get(), &out, room,
        frame ? const_cast<std::uint8_t const**>(frame->extended_data) : nullptr, inputFrames);
    if (converted < 0) {
        // Restores the old size so no unwritten samples stay pending.
        m_pending.resize(before);
        return decodeError("resampling", converted);
    }
    // If room was 1100 frames and 1024 came out, 1024 × kChannels samples are kept. Every resize
    // is a whole number of frames.
    m_pending.resize(before + static_cast<std::size_t>(converted) * AudioOutputDevice::kChannels);
    if (converted > 0)
        m_decodedAny = true;
    return {};
}

SoundFrames AudioTrackDecoder::take()
{
    // The next chunk grows into room of the same size.
    SoundFrames taken;
    taken.reserve(m_pending.capacity());
    // After the swap, taken owns the collected frames and m_pending is the empty buffer reserved
    // above.
    taken.swap(m_pending);
    return taken;
}

// Exact, because m_pending only ever grows or shrinks by whole frames.
std::size_t AudioTrackDecoder::pendingFrames() const { return m_pending.size() / AudioOutputDevice::kChannels; }

}
