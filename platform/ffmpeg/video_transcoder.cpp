/*
 * Re-encodes a movie into MP4: its best video stream becomes H.264 at the settings' size, frame
 * rate and bit rate, and its best audio stream, if one decodes, becomes AAC, with time optionally
 * stretched through frame filters. Transcoder::run opens the input and the decoders, then the
 * output (encoders, streams, header), starts the video encoding thread, pumps packets to the end
 * and writes the trailer. Decoded pictures are placed on a constant-rate output grid: each held
 * picture is repeated until the next one's time, scaled to YUV420P and queued to the encoding
 * thread. Sound is resampled into a FIFO and encoded in whole frames on the calling thread, and
 * both paths write packets under one mutex. transcodeVideo removes the output when anything fails,
 * and videoTrackFacts reports a video stream's size, frame rate and clockwise rotation.
 */
#include "platform/ffmpeg/video_transcoder.h"

#include "platform/ffmpeg/encoding_thread.h"
#include "platform/ffmpeg/ffmpeg_error.h"
#include "platform/ffmpeg/frame_filter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

namespace ffmpeg {

namespace {

using foundation::ErrorOr;

// Doubled for stereo (128000 b/s) and used once for mono, since the encoder gets at most two
// channels.
constexpr int kAudioBitRatePerChannel = 64000;
constexpr int kFallbackSampleRate = 44100;
// Scaled pictures waiting for the video encoder's thread.
constexpr std::size_t kEncodingDepth = 8;

// Keeps the decoder's rate only when it appears in the encoder's zero-terminated list; any other
// rate, or no list at all, gives 44100. For example, 48000 listed gives 48000, while 11111 gives
// 44100 and is resampled.
int aacSampleRate(AVCodec const* encoder, int wanted)
{
    for (int const* rate = encoder->supported_samplerates; rate && *rate; ++rate) {
        if (*rate == wanted)
            return wanted;
    }
    return kFallbackSampleRate;
}

// One object per transcode: run is called once, and the members carry state between the decoding
// callbacks, the filters and the encoder thread.
class Transcoder {
public:
    explicit Transcoder(VideoTranscodeSettings const& settings) : m_settings(settings) { }

    // The order matters. The encoders copy the sample aspect ratio and the channel layout from the
    // decoders, so decoders open first. The encoding thread uses the video encoder and the output
    // stream, so it starts only after openOutput. Errors return at once, leaving cleanup to
    // transcodeVideo.
    ErrorOr<void> run(std::string const& inputPath, std::string const& outputPath)
    {
        m_input = openMediaFile(inputPath);
        if (!m_input)
            return ffmpegError("cannot read " + inputPath);
        if (auto opened = openDecoders(); !opened)
            return opened;
        if (auto opened = openOutput(outputPath); !opened)
            return opened;
        // The lambda captures this, so the thread must stop before the Transcoder's other members
        // go, which the member order ensures.
        m_videoEncoding = std::make_unique<EncodingThread>(
            [this](AVFrame const* frame) { return encode(m_video, frame); }, kEncodingDepth);
        if (auto pumped = pump(); !pumped)
            return pumped;
        // Runs only after pump has finished the video thread and drained the audio, so every
        // packet is already handed to the muxer.
        if (int const result = ffmpeg::av_write_trailer(m_output.get()); result < 0)
            return ffmpegError("finishing the file", result);
        return {};
    }

private:
    // inputIndex stays -1 and the codecs stay empty for a track that is not used; pump and take
    // rely on that.
    struct Track {
        int inputIndex { -1 };
        AVStream* output { nullptr };
        Codec decoder;
        Codec encoder;
        // Between the decoder and what takes its frames, when time is stretched.
        std::unique_ptr<FrameFilter> filter;
    };

    ErrorOr<void> openDecoder(Track& track, AVMediaType type)
    {
        AVCodec const* decoder = nullptr;
        // Gives the stream index or a negative error code, and fills in the decoder to use for it.
        track.inputIndex = ffmpeg::av_find_best_stream(m_input.get(), type, -1, -1, &decoder, 0);
        if (track.inputIndex < 0 || !decoder)
            return ffmpegError("no stream to decode", track.inputIndex);
        track.decoder.reset(ffmpeg::avcodec_alloc_context3(decoder));
        if (!track.decoder)
            return ffmpegError("no memory for a decoder");
        AVStream const* stream = m_input->streams[track.inputIndex];
        if (int const result = ffmpeg::avcodec_parameters_to_context(track.decoder.get(), stream->codecpar); result < 0)
            return ffmpegError("decoder parameters", result);
        // Lets the decoder read packet timestamps in the stream's own time base, which
        // takeVideoFrame later uses for frame times.
        track.decoder->pkt_timebase = stream->time_base;
        // As many threads as the machine has cores (FFmpeg's own choice), frames and slices.
        track.decoder->thread_count = 0;
        track.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        if (int const result = ffmpeg::avcodec_open2(track.decoder.get(), decoder, nullptr); result < 0)
            return ffmpegError("opening the decoder", result);
        return {};
    }

    ErrorOr<void> openDecoders()
    {
        if (auto opened = openDecoder(m_video, AVMEDIA_TYPE_VIDEO); !opened)
            return opened;
        // A video without sound is fine; one whose sound cannot be decoded loses it.
        if (!openDecoder(m_audio, AVMEDIA_TYPE_AUDIO))
            m_audio = Track {};
        // A stretch of 1 uses no filters; frames then go from the decoder straight to
        // takeVideoFrame or takeAudioFrame.
        if (m_settings.stretch == 1)
            return {};
        auto pictures = FrameFilter::create(*m_video.decoder, m_input->streams[m_video.inputIndex]->time_base,
            stretchedPictures(m_settings.stretch));
        if (!pictures)
            return std::move(pictures).error();
        m_video.filter = std::move(pictures).value();
        if (m_audio.decoder) {
            // The sound filter counts time in samples, one tick per sample at the decoder's rate.
            auto sound = FrameFilter::create(*m_audio.decoder, { 1, m_audio.decoder->sample_rate }, stretchedSound(m_settings.stretch));
            if (!sound)
                return std::move(sound).error();
            m_audio.filter = std::move(sound).value();
        }
        return {};
    }

    ErrorOr<void> openVideoEncoder()
    {
        // Chosen by name, so only libx264 will do; any other H.264 encoder is never tried.
        AVCodec const* encoder = ffmpeg::avcodec_find_encoder_by_name("libx264");
        if (!encoder)
            return ffmpegError("no H.264 encoder");
        Codec context(ffmpeg::avcodec_alloc_context3(encoder));
        if (!context)
            return ffmpegError("no memory for an encoder");
        context->width = m_settings.width;
        context->height = m_settings.height;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        // With a time base of one tick per output frame, a frame's pts is its index, which
        // fillUpTo sets from m_nextFrame; gop_size then puts a key frame at least once per
        // frameRate frames.
        context->time_base = { 1, m_settings.frameRate };
        context->framerate = { m_settings.frameRate, 1 };
        context->gop_size = m_settings.frameRate;
        context->bit_rate = m_settings.bitRate;
        context->sample_aspect_ratio = m_video.decoder->sample_aspect_ratio;
        // The MP4 muxer asks for codec headers in the stream parameters rather than in the
        // packets, so the encoder must be told before it opens.
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ffmpeg::av_opt_set(context->priv_data, "preset", "veryfast", 0);
        if (int const result = ffmpeg::avcodec_open2(context.get(), encoder, nullptr); result < 0)
            return ffmpegError("opening the H.264 encoder", result);
        m_video.encoder = std::move(context);
        return {};
    }

    ErrorOr<void> openAudioEncoder()
    {
        AVCodec const* encoder = ffmpeg::avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!encoder)
            return ffmpegError("no AAC encoder");
        Codec context(ffmpeg::avcodec_alloc_context3(encoder));
        if (!context)
            return ffmpegError("no memory for an encoder");
        // Clamps the channel count to 1..2: a six-channel source gives 2, and a layout reporting 0
        // gives 1; the resampler does the down-mix.
        int const channels = std::min(2, std::max(1, m_audio.decoder->ch_layout.nb_channels));
        ffmpeg::av_channel_layout_default(&context->ch_layout, channels);
        context->sample_rate = aacSampleRate(encoder, m_audio.decoder->sample_rate);
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->bit_rate = kAudioBitRatePerChannel * channels;
        // One tick per sample, so sendAudio can use the running sample count as the pts.
        context->time_base = { 1, context->sample_rate };
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int const result = ffmpeg::avcodec_open2(context.get(), encoder, nullptr); result < 0)
            return ffmpegError("opening the AAC encoder", result);
        SwrContext* resampler = nullptr;
        // Converts from whatever layout, format and rate the decoder gives to what the AAC encoder
        // was opened with.
        if (ffmpeg::swr_alloc_set_opts2(&resampler, &context->ch_layout, context->sample_fmt, context->sample_rate,
                &m_audio.decoder->ch_layout, m_audio.decoder->sample_fmt, m_audio.decoder->sample_rate, 0, nullptr) < 0)
            return ffmpegError("no resampler");
        // Owned before swr_init, so an init failure still frees it.
        m_resampler.reset(resampler);
        if (int const result = ffmpeg::swr_init(resampler); result < 0)
            return ffmpegError("resampler", result);
        // The starting capacity is one encoder frame; resample grows the FIFO before each write.
        m_fifo.reset(ffmpeg::av_audio_fifo_alloc(context->sample_fmt, channels, context->frame_size > 0 ? context->frame_size : 1024));
        if (!m_fifo)
            return ffmpegError("no memory for sound");
        m_audio.encoder = std::move(context);
        return {};
    }

    // Must follow the encoder's opening, since the stream parameters are taken from the opened
    // encoder context. The muxer may change the stream's time base when the header is written, so
    // encode rescales every packet to the stream's final time base.
    ErrorOr<void> addStream(Track& track)
    {
        track.output = ffmpeg::avformat_new_stream(m_output.get(), nullptr);
        if (!track.output)
            return ffmpegError("no memory for a stream");
        track.output->time_base = track.encoder->time_base;
        if (int const result = ffmpeg::avcodec_parameters_from_context(track.output->codecpar, track.encoder.get()); result < 0)
            return ffmpegError("stream parameters", result);
        return {};
    }

    ErrorOr<void> openOutput(std::string const& path)
    {
        AVFormatContext* context = nullptr;
        // The format is always MP4, whatever the output path's extension.
        if (int const result = ffmpeg::avformat_alloc_output_context2(&context, nullptr, "mp4", path.c_str()); result < 0)
            return ffmpegError("no MP4 writer", result);
        // Owned at once, so every early return below frees the context.
        m_output.reset(context);
        if (auto opened = openVideoEncoder(); !opened)
            return opened;
        if (auto added = addStream(m_video); !added)
            return added;
        m_video.output->avg_frame_rate = { m_settings.frameRate, 1 };
        // Done before the header is written, so the rotation reaches the file.
        copyDisplayMatrix();
        if (m_audio.decoder) {
            if (auto opened = openAudioEncoder(); !opened)
                return opened;
            if (auto added = addStream(m_audio); !added)
                return added;
        }
        // Opens the file only after all streams exist; a failure here leaves nothing open to
        // write.
        if (int const result = ffmpeg::avio_open(&context->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0)
            return ffmpegError("cannot write " + path, result);
        AVDictionary* options = nullptr;
        // faststart moves the index to the front of the file when the trailer is written.
        if (m_settings.indexFirst)
            ffmpeg::av_dict_set(&options, "movflags", "+faststart", 0);
        int const result = ffmpeg::avformat_write_header(context, &options);
        // Freed whatever the header's result, so options never leak.
        ffmpeg::av_dict_free(&options);
        if (result < 0)
            return ffmpegError("writing the header", result);
        return {};
    }

    // Copies the source's display matrix only when it holds at least nine 32-bit values (a 3x3
    // matrix of 36 bytes); if no side data can be allocated, the output simply has none.
    void copyDisplayMatrix()
    {
        std::size_t size = 0;
        std::uint8_t const* matrix = ffmpeg::av_stream_get_side_data(m_input->streams[m_video.inputIndex], AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (!matrix || size < 9 * sizeof(std::int32_t))
            return;
        if (std::uint8_t* copy = ffmpeg::av_stream_new_side_data(m_video.output, AV_PKT_DATA_DISPLAYMATRIX, size))
            std::copy(matrix, matrix + size, copy);
    }

    // Reads packets until end of file, checking for cancellation before each one. It then drains
    // the video decoder and finishes the video, which ends the encoding thread, and only after
    // that drains the sound.
    ErrorOr<void> pump()
    {
        Packet packet(ffmpeg::av_packet_alloc());
        Frame frame(ffmpeg::av_frame_alloc());
        if (!packet || !frame)
            return ffmpegError("no memory");
        while (true) {
            if (m_settings.cancelled && m_settings.cancelled->load())
                return foundation::Error { kVideoTranscodeErrorDomain, kVideoTranscodeCancelled, "cancelled" };
            int const read = ffmpeg::av_read_frame(m_input.get(), packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0)
                return ffmpegError("reading", read);
            // Packets of other streams (subtitles, data, further video streams) and audio packets
            // without an opened encoder match no track and are dropped.
            Track* track = packet->stream_index == m_video.inputIndex ? &m_video
                : packet->stream_index == m_audio.inputIndex && m_audio.encoder ? &m_audio
                                                                                 : nullptr;
            auto decoded = track ? decode(*track, packet.get(), frame.get()) : ErrorOr<void> {};
            // Released before the error check, so no packet's data outlives its turn even on
            // failure.
            ffmpeg::av_packet_unref(packet.get());
            if (!decoded)
                return decoded;
        }
        // A null packet puts the decoder into draining, so its held frames come out before the
        // final frames are filled.
        if (auto flushed = decode(m_video, nullptr, frame.get()); !flushed)
            return flushed;
        if (auto ended = endVideo(); !ended)
            return ended;
        if (m_audio.encoder) {
            if (auto flushed = decode(m_audio, nullptr, frame.get()); !flushed)
                return flushed;
            if (auto ended = endAudio(); !ended)
                return ended;
        }
        return {};
    }

    // A null packet drains the decoder.
    ErrorOr<void> decode(Track& track, AVPacket const* packet, AVFrame* frame)
    {
        // AVERROR_EOF is accepted too, so sending to a decoder that has already been drained is
        // not an error.
        int sent = ffmpeg::avcodec_send_packet(track.decoder.get(), packet);
        // A damaged packet is skipped, as players do.
        if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR_EOF)
            return ffmpegError("decoding", sent);
        while (true) {
            int const received = ffmpeg::avcodec_receive_frame(track.decoder.get(), frame);
            if (received == AVERROR(EAGAIN))
                return {};
            // Only while draining is the filter ended, so it hands over the frames it still holds;
            // an EOF after a real packet leaves the filter open.
            if (received == AVERROR_EOF)
                return track.filter && !packet ? take(track, nullptr) : ErrorOr<void> {};
            if (received == AVERROR_INVALIDDATA)
                continue;
            if (received < 0)
                return ffmpegError("decoding", received);
            auto used = take(track, frame);
            // The same frame object is reused for every receive, so it is emptied after each use.
            ffmpeg::av_frame_unref(frame);
            if (!used)
                return used;
        }
    }

    // A decoded frame, through the track's filter when it has one (a null frame ends the filter).
    ErrorOr<void> take(Track& track, AVFrame* frame)
    {
        // A track is told apart by its address, so take works only with m_video and m_audio
        // themselves.
        bool const video = &track == &m_video;
        if (!track.filter)
            return video ? takeVideoFrame(frame) : takeAudioFrame(frame);
        return track.filter->filter(frame, [&](AVFrame* filtered) {
            if (!video)
                return takeAudioFrame(filtered);
            // The filter moved the picture's time.
            filtered->best_effort_timestamp = filtered->pts;
            return takeVideoFrame(filtered);
        });
    }

    // The output frame nearest to a time of the source stream (from its first frame).
    std::int64_t outputFrameAt(std::int64_t time) const
    {
        // Converts a source time to an output frame index, rounding half away from zero. For
        // example, in a 1/90000 time base at 30 fps, 4500 ticks is 1.5 frames and becomes 2.
        // AV_ROUND_PASS_MINMAX leaves INT64_MIN and INT64_MAX unchanged.
        return ffmpeg::av_rescale_q_rnd(time, m_input->streams[m_video.inputIndex]->time_base, AVRational { 1, m_settings.frameRate },
            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }

    // Source frame i fills the output frames from the one nearest its time up to the next one's.
    // Times stay in the stream's integer time base, so frame boundaries come out exact.
    ErrorOr<void> takeVideoFrame(AVFrame* frame)
    {
        AVStream* stream = m_input->streams[m_video.inputIndex];
        AVRational const sourceRate = ffmpeg::av_guess_frame_rate(m_input.get(), stream, nullptr);
        // One source frame's length in stream ticks, times the stretch. For example, 25 fps in a
        // 1/12800 time base gives 512 ticks, or 1024 at a stretch of 2. A source with no known
        // rate falls back to the output frame rate.
        std::int64_t const step = std::llround(m_settings.stretch
            * double(ffmpeg::av_rescale_q(1, sourceRate.num > 0 ? av_inv_q(sourceRate) : AVRational { 1, m_settings.frameRate }, stream->time_base)));
        std::int64_t time = 0;
        if (frame->best_effort_timestamp == AV_NOPTS_VALUE) {
            // A frame without a timestamp follows the last one by one step; if it comes first, it
            // starts at 0.
            time = m_started ? m_lastTime + step : 0;
        } else {
            // The first timestamp becomes the origin, so output starts at frame 0 even when the
            // source starts late. This happens only if the very first frame carries one; otherwise
            // the origin stays 0.
            if (!m_started)
                m_startTime = frame->best_effort_timestamp;
            time = frame->best_effort_timestamp - m_startTime;
        }
        m_started = true;
        // Each picture is emitted only when its successor's time is known: the held one fills the
        // slots up to the new time. A new time at or before the filled slots adds nothing, so the
        // held picture may get no slot at all.
        if (m_last) {
            if (auto filled = fillUpTo(outputFrameAt(time)); !filled)
                return filled;
        }
        if (!m_last)
            m_last.reset(ffmpeg::av_frame_alloc());
        // The held frame takes a new reference to the decoder's picture in place of the old one.
        ffmpeg::av_frame_unref(m_last.get());
        if (int const result = ffmpeg::av_frame_ref(m_last.get(), frame); result < 0)
            return ffmpegError("keeping a frame", result);
        // Scaling is deferred to fillUpTo, so a picture that gets no output slot is never scaled.
        m_lastScaled = false;
        m_lastTime = time;
        // Used only by endVideo to size the final picture; without a packet duration, one step is
        // used.
        m_lastDuration = frame->pkt_duration > 0 ? std::llround(m_settings.stretch * double(frame->pkt_duration)) : step;
        return {};
    }

    ErrorOr<void> endVideo()
    {
        if (!m_last)
            return ffmpegError("no video frame");
        // The final picture covers its own duration, and at least one frame is always written. For
        // example, a single picture of 512 ticks in a 1/12800 time base at 30 fps gives
        // outputFrameAt(512) = 1.2, rounded to 1 frame.
        auto const end = std::max(m_nextFrame + (m_nextFrame == 0 ? 1 : 0), outputFrameAt(m_lastTime + m_lastDuration));
        if (auto filled = fillUpTo(end); !filled)
            return filled;
        return m_videoEncoding->finish();
    }

    // Pushes the held picture once per missing slot with consecutive pts, scaling it only once.
    // For example, with m_nextFrame at 3 and frameIndex at 6, it pushes pts 3, 4 and 5.
    ErrorOr<void> fillUpTo(std::int64_t frameIndex)
    {
        while (m_nextFrame < frameIndex) {
            if (!m_lastScaled) {
                if (auto scaled = scaleLast(); !scaled)
                    return scaled;
            }
            m_scaled->pts = m_nextFrame++;
            if (auto queued = m_videoEncoding->push(m_scaled.get()); !queued)
                return queued;
        }
        return {};
    }

    ErrorOr<void> scaleLast()
    {
        if (!m_scaled) {
            m_scaled.reset(ffmpeg::av_frame_alloc());
            if (!m_scaled)
                return ffmpegError("no memory for a frame");
        }
        // The encoder may still hold the previous picture: the next one goes into a buffer of its own.
        if (!m_scaled->buf[0] || !ffmpeg::av_frame_is_writable(m_scaled.get())) {
            // Gets a fresh buffer at the output size and format; the previous one stays with
            // whoever still references it.
            ffmpeg::av_frame_unref(m_scaled.get());
            m_scaled->format = AV_PIX_FMT_YUV420P;
            m_scaled->width = m_settings.width;
            m_scaled->height = m_settings.height;
            if (int const result = ffmpeg::av_frame_get_buffer(m_scaled.get(), 0); result < 0)
                return ffmpegError("frame buffer", result);
        }
        // The scaler is rebuilt when the decoded size or pixel format changes mid-stream.
        if (auto made = scalerFor(*m_last); !made)
            return made;
        if (int const result = ffmpeg::sws_scale_frame(m_scaler.get(), m_scaled.get(), m_last.get()); result < 0)
            return ffmpegError("scaling", result);
        m_lastScaled = true;
        return {};
    }

    // Scaling is the decoding thread's largest cost: it runs on threads of its own (slices).
    ErrorOr<void> scalerFor(AVFrame const& source)
    {
        // The cached scaler is reused only while the source's width, height and format all match.
        // After a failed init the scaler is emptied while the cache key stays, so the next call
        // tries again.
        if (m_scaler && source.width == m_scalerSource.width && source.height == m_scalerSource.height
            && source.format == m_scalerSource.format)
            return {};
        m_scaler.reset(ffmpeg::sws_alloc_context());
        if (!m_scaler)
            return ffmpegError("no scaler for the picture");
        SwsContext* scaler = m_scaler.get();
        ffmpeg::av_opt_set_int(scaler, "srcw", source.width, 0);
        ffmpeg::av_opt_set_int(scaler, "srch", source.height, 0);
        ffmpeg::av_opt_set_int(scaler, "src_format", source.format, 0);
        ffmpeg::av_opt_set_int(scaler, "dstw", m_settings.width, 0);
        ffmpeg::av_opt_set_int(scaler, "dsth", m_settings.height, 0);
        ffmpeg::av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
        ffmpeg::av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC, 0);
        ffmpeg::av_opt_set_int(scaler, "threads", 0, 0);
        if (int const result = ffmpeg::sws_init_context(scaler, nullptr, nullptr); result < 0) {
            m_scaler.reset();
            return ffmpegError("no scaler for the picture", result);
        }
        m_scalerSource = { source.width, source.height, source.format };
        return {};
    }

    ErrorOr<void> takeAudioFrame(AVFrame* frame)
    {
        // An upper bound on the samples this input plus any buffered in the resampler can yield;
        // it sizes the conversion buffer.
        int const room = ffmpeg::swr_get_out_samples(m_resampler.get(), frame->nb_samples);
        if (room < 0)
            return ffmpegError("resampling", room);
        return resample(const_cast<std::uint8_t const**>(frame->extended_data), frame->nb_samples, room);
    }

    ErrorOr<void> resample(std::uint8_t const** input, int inputSamples, int room)
    {
        // With no room there is nothing to convert, but whole frames already in the FIFO are still
        // sent.
        if (room > 0) {
            // Grown first, so the write below always has space for everything swr_convert can
            // give.
            if (int const result = ffmpeg::av_audio_fifo_realloc(m_fifo.get(), ffmpeg::av_audio_fifo_size(m_fifo.get()) + room); result < 0)
                return ffmpegError("sound buffer", result);
            Frame converted(ffmpeg::av_frame_alloc());
            if (!converted)
                return ffmpegError("no memory for sound");
            converted->format = m_audio.encoder->sample_fmt;
            converted->nb_samples = room;
            if (int const result = ffmpeg::av_channel_layout_copy(&converted->ch_layout, &m_audio.encoder->ch_layout); result < 0)
                return ffmpegError("sound layout", result);
            if (int const result = ffmpeg::av_frame_get_buffer(converted.get(), 0); result < 0)
                return ffmpegError("sound buffer", result);
            // Gives the samples actually produced, at most room, and only those go into the FIFO.
            int const samples = ffmpeg::swr_convert(m_resampler.get(), converted->data, room, input, inputSamples);
            if (samples < 0)
                return ffmpegError("resampling", samples);
            if (ffmpeg::av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(converted->data), samples) < samples)
                return ffmpegError("sound buffer");
        }
        return sendAudio(false);
    }

    // Whole encoder frames from the buffer; at the end also what is left.
    ErrorOr<void> sendAudio(bool ending)
    {
        // An encoder that reports no fixed frame size gets chunks of 1024 samples.
        int const frameSize = m_audio.encoder->frame_size > 0 ? m_audio.encoder->frame_size : 1024;
        // For example, with 1024-sample frames and 2500 samples waiting, two frames go and 452
        // stay; when ending, those 452 go as a last short frame.
        while (ffmpeg::av_audio_fifo_size(m_fifo.get()) >= frameSize || (ending && ffmpeg::av_audio_fifo_size(m_fifo.get()) > 0)) {
            int const samples = std::min(frameSize, ffmpeg::av_audio_fifo_size(m_fifo.get()));
            Frame frame(ffmpeg::av_frame_alloc());
            if (!frame)
                return ffmpegError("no memory for sound");
            frame->format = m_audio.encoder->sample_fmt;
            frame->nb_samples = samples;
            frame->sample_rate = m_audio.encoder->sample_rate;
            if (int const result = ffmpeg::av_channel_layout_copy(&frame->ch_layout, &m_audio.encoder->ch_layout); result < 0)
                return ffmpegError("sound layout", result);
            if (int const result = ffmpeg::av_frame_get_buffer(frame.get(), 0); result < 0)
                return ffmpegError("sound buffer", result);
            if (ffmpeg::av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), samples) < samples)
                return ffmpegError("sound buffer");
            // With the encoder counting one tick per sample, the pts is the number of samples
            // already sent: 0, then 1024, and so on.
            frame->pts = m_audioSamples;
            m_audioSamples += samples;
            if (auto encoded = encode(m_audio, frame.get()); !encoded)
                return encoded;
        }
        return {};
    }

    ErrorOr<void> endAudio()
    {
        // Empty input flushes the samples the resampler still holds; then the FIFO's rest goes out
        // and the encoder is drained.
        if (auto drained = resample(nullptr, 0, ffmpeg::swr_get_out_samples(m_resampler.get(), 0)); !drained)
            return drained;
        if (auto sent = sendAudio(true); !sent)
            return sent;
        return encode(m_audio, nullptr);
    }

    // A null frame drains the encoder.
    ErrorOr<void> encode(Track& track, AVFrame const* frame)
    {
        if (int const sent = ffmpeg::avcodec_send_frame(track.encoder.get(), frame); sent < 0)
            return ffmpegError("encoding", sent);
        Packet packet(ffmpeg::av_packet_alloc());
        if (!packet)
            return ffmpegError("no memory");
        while (true) {
            int const received = ffmpeg::avcodec_receive_packet(track.encoder.get(), packet.get());
            // EOF comes only after draining with a null frame; either answer means no more packets
            // for now.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return {};
            if (received < 0)
                return ffmpegError("encoding", received);
            // From the encoder's ticks to the stream's, which the header may have changed.
            ffmpeg::av_packet_rescale_ts(packet.get(), track.encoder->time_base, track.output->time_base);
            packet->stream_index = track.output->index;
            // The lock covers only the write: video packets arrive on the encoding thread and
            // audio packets on the pumping thread.
            std::lock_guard writing(m_writing);
            // The muxer buffers and interleaves packets of both streams by time.
            if (int const written = ffmpeg::av_interleaved_write_frame(m_output.get(), packet.get()); written < 0)
                return ffmpegError("writing", written);
        }
    }

    VideoTranscodeSettings m_settings;
    InputFile m_input;
    OutputFile m_output;
    Track m_video;
    Track m_audio;
    Scaler m_scaler;
    // The source size and format the current scaler was built for.
    struct {
        int width { 0 };
        int height { 0 };
        int format { -1 };
    } m_scalerSource;
    Resampler m_resampler;
    Fifo m_fifo;
    // The picture waiting for its successor's time; m_scaled holds its scaled copy, repeated for
    // each slot.
    Frame m_last;
    Frame m_scaled;
    // True once m_scaled matches m_last, so repeats are not scaled again.
    bool m_lastScaled { false };
    bool m_started { false };
    // In the source stream's time base.
    std::int64_t m_startTime { 0 };
    // Measured from m_startTime.
    std::int64_t m_lastTime { 0 };
    std::int64_t m_lastDuration { 0 };
    // The next output pts, which also counts the video frames pushed so far.
    std::int64_t m_nextFrame { 0 };
    // Samples handed to the AAC encoder so far, used as the next frame's pts.
    std::int64_t m_audioSamples { 0 };
    // The video encoder's thread and the audio's (this one) write the file in turn.
    std::mutex m_writing;
    // Last, so it is finished before what it encodes with goes.
    std::unique_ptr<EncodingThread> m_videoEncoding;
};

}

// Looks at the input's best video stream and gives nothing when the file cannot be opened, has no
// video, or has no positive size. The rotation is returned clockwise.
std::optional<VideoTrackFacts> videoTrackFacts(std::string const& path)
{
    auto input = openMediaFile(path);
    if (!input)
        return std::nullopt;
    int const index = ffmpeg::av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    AVStream* stream = input->streams[index];
    if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0)
        return std::nullopt;
    double rotation = 0;
    if (auto const* matrix = reinterpret_cast<std::int32_t const*>(ffmpeg::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))) {
        // FFmpeg counts counter-clockwise.
        double const counterClockwise = ffmpeg::av_display_rotation_get(matrix);
        // A non-finite angle is ignored, so the rotation stays 0.
        if (std::isfinite(counterClockwise))
            rotation = std::fmod(std::fmod(-counterClockwise, 360) + 360, 360);
    }
    return VideoTrackFacts { { static_cast<double>(stream->codecpar->width), static_cast<double>(stream->codecpar->height) },
        av_q2d(ffmpeg::av_guess_frame_rate(input.get(), stream, nullptr)), rotation };
}

foundation::ErrorOr<void> transcodeVideo(std::string const& inputPath, std::string const& outputPath,
    VideoTranscodeSettings const& settings)
{
    // A fresh Transcoder per call; it is destroyed at the end of this statement, before any
    // removal.
    auto result = Transcoder(settings).run(inputPath, outputPath);
    if (!result) {
        std::error_code ec;
        // Any failure, cancellation included, removes the partial output; a failed removal is
        // ignored through the error code.
        std::filesystem::remove(outputPath, ec);
    }
    return result;
}

}
