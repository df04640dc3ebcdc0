/*
 * Writes recorded 16-bit interleaved samples to a file in one of four containers, chosen by
 * create. WAV and CAF share PcmFile, which writes a fixed header, appends raw samples and patches
 * the size fields in place. WAV patches after every append, while CAF patches only at finish. ADTS
 * and MPEG-4 share AacFile, which converts samples to planar float, holds them in a FIFO until a
 * whole encoder frame is ready, and muxes the packets through FFmpeg. Callers append any number of
 * times and then finish.
 */
#include "platform/avfoundation/recording_file.h"

#include "platform/avfoundation/av_audio_settings.h"
#include "platform/avfoundation/av_error.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

namespace avfoundation {

namespace {

// Every failure has the same domain and code and differs only in its message, with FFmpeg's text
// appended when a code is given.
foundation::Error fileError(std::string what, int code = 0)
{
    return { NSOSStatusErrorDomain, kAudioFileUnspecifiedError, what + (code ? ": " + ffmpeg::errorText(code) : std::string()) };
}

struct RecordingCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, RecordingCloser>;

// Writes the low `bytes` bytes of the value, least significant first; for example, 0x1234 over 2
// bytes gives 34 12.
void putLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the same bytes most significant first; for example, 32 over 8 bytes gives seven zero
// bytes, then 0x20.
void putBig(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes only the four characters, never the literal's terminating zero.
void putTag(std::vector<std::uint8_t>& out, char const (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// Linear PCM written as it comes, with a header rewritten by the container.
class PcmFile : public RecordingFile {
public:
    foundation::ErrorOr<void> append(std::span<std::int16_t const> frames) override
    {
        if (!m_file)
            return fileError("the recording is closed");
        // The samples go as they are: the files' little-endian order is the machine's.
        static_assert(std::endian::native == std::endian::little);
        // A short write fails before m_payload grows, so the size fields never count bytes that
        // were not written.
        if (std::fwrite(frames.data(), sizeof(std::int16_t), frames.size(), m_file.get()) != frames.size())
            return fileError("cannot write the recording");
        // Counts sample bytes only, never the header.
        m_payload += frames.size_bytes();
        if (auto sized = afterAppend(); !sized)
            return sized;
        if (std::fflush(m_file.get()) != 0)
            return fileError("cannot write the recording");
        return {};
    }

    foundation::ErrorOr<void> finish() override
    {
        if (!m_file)
            return {};
        auto sized = writeSizes();
        // release hands the pointer to fclose, so the owner does not close it again. The file is
        // closed even when writing the sizes failed, and later calls return at once.
        bool const closed = std::fclose(m_file.release()) == 0;
        if (!sized)
            return sized;
        return closed ? foundation::ErrorOr<void> {} : fileError("cannot close the recording");
    }

protected:
    foundation::ErrorOr<void> open(std::filesystem::path const& path, std::vector<std::uint8_t> const& header)
    {
        // A failed fopen leaves the reason in errno, which the message reads.
        m_file.reset(std::fopen(path.c_str(), "wb"));
        if (!m_file)
            return fileError("cannot create " + path.string() + ": " + std::strerror(errno));
        if (std::fwrite(header.data(), 1, header.size(), m_file.get()) != header.size() || std::fflush(m_file.get()) != 0)
            return fileError("cannot write " + path.string());
        return {};
    }
    // Rewrites the bytes at `offset` and comes back to the end.
    foundation::ErrorOr<void> patch(long offset, std::vector<std::uint8_t> const& bytes)
    {
        // Seeks back to the end afterwards, so the next append writes after the samples rather
        // than over the header.
        if (std::fseek(m_file.get(), offset, SEEK_SET) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size()
            || std::fseek(m_file.get(), 0, SEEK_END) != 0)
            return fileError("cannot update the recording's header");
        return {};
    }
    // Runs after each append, and does nothing by default.
    virtual foundation::ErrorOr<void> afterAppend() { return {}; }
    virtual foundation::ErrorOr<void> writeSizes() = 0;

    std::uint64_t m_payload { 0 };

private:
    OwnedFile m_file;
};

class WavFile final : public PcmFile {
public:
    foundation::ErrorOr<void> open(std::filesystem::path const& path, RecordingFormat const& format)
    {
        std::vector<std::uint8_t> header;
        // Builds the 44-byte WAV header: a RIFF size of 36 for no samples, a 16-byte fmt chunk of
        // format 1 (integer PCM), and a data size at byte 40 that stays 0 until patched.
        putTag(header, "RIFF");
        putLittle(header, 36, 4);
        putTag(header, "WAVE");
        putTag(header, "fmt ");
        putLittle(header, 16, 4);
        putLittle(header, 1, 2);
        putLittle(header, static_cast<std::uint32_t>(format.channels), 2);
        putLittle(header, static_cast<std::uint32_t>(format.sampleRate), 4);
        // Bytes per second and per frame; for example, 44100 Hz stereo gives 176400 and 4.
        putLittle(header, static_cast<std::uint32_t>(format.sampleRate * format.channels * 2), 4);
        putLittle(header, static_cast<std::uint32_t>(format.channels * 2), 2);
        putLittle(header, 16, 2);
        putTag(header, "data");
        putLittle(header, 0, 4);
        return PcmFile::open(path, header);
    }

private:
    // Readers of a growing WAV file see whole sizes.
    foundation::ErrorOr<void> afterAppend() override { return writeSizes(); }
    foundation::ErrorOr<void> writeSizes() override
    {
        std::vector<std::uint8_t> riff;
        // The RIFF size counts everything after its own 8 bytes. For example, 1000 sample bytes
        // give 1036 at byte 4 and 1000 at byte 40.
        putLittle(riff, 36 + m_payload, 4);
        std::vector<std::uint8_t> data;
        putLittle(data, m_payload, 4);
        if (auto patched = patch(4, riff); !patched)
            return patched;
        return patch(40, data);
    }
};

class CafFile final : public PcmFile {
public:
    foundation::ErrorOr<void> open(std::filesystem::path const& path, RecordingFormat const& format)
    {
        std::vector<std::uint8_t> header;
        // CAF is big-endian: version 1, flags 0, then a 32-byte description with the rate as a
        // double, 'lpcm', flag 2, 2 bytes per channel per packet, one frame per packet, the
        // channel count, and 16 bits.
        putTag(header, "caff");
        putBig(header, 1, 2);
        putBig(header, 0, 2);
        putTag(header, "desc");
        putBig(header, 32, 8);
        putBig(header, std::bit_cast<std::uint64_t>(static_cast<double>(format.sampleRate)), 8);
        putTag(header, "lpcm");
        putBig(header, 2, 4); // little-endian integers
        putBig(header, static_cast<std::uint32_t>(format.channels * 2), 4);
        putBig(header, 1, 4);
        putBig(header, static_cast<std::uint32_t>(format.channels), 4);
        putBig(header, 16, 4);
        // A free chunk pads the header so that the samples start at kCafPayloadOffset.
        putTag(header, "free");
        // Sizes the free chunk as the bytes left up to kDataChunkAt after its 4-byte type and
        // 8-byte size field. resize then fills those bytes with zeros.
        putBig(header, kDataChunkAt - header.size() - 8, 8);
        header.resize(kDataChunkAt, 0);
        putTag(header, "data");
        putBig(header, ~0ULL, 8); // -1: the last chunk, its size still open
        putBig(header, 0, 4);     // edit count
        return PcmFile::open(path, header);
    }

private:
    // The data chunk's header sits 16 bytes before the samples: a 4-byte type, an 8-byte size and
    // a 4-byte edit count.
    static constexpr std::size_t kDataChunkAt = kCafPayloadOffset - 16;

    foundation::ErrorOr<void> writeSizes() override
    {
        std::vector<std::uint8_t> size;
        // The data size counts the edit count along with the samples; for example, 1000 sample
        // bytes give 1004. It is written only at finish, because CafFile keeps the empty
        // afterAppend.
        putBig(size, 4 + m_payload, 8);
        return patch(kDataChunkAt + 4, size);
    }
};

class AacFile final : public RecordingFile {
public:
    foundation::ErrorOr<void> open(std::filesystem::path const& path, RecordingFormat const& format)
    {
        m_channels = format.channels;
        AVCodec const* codec = ffmpeg::avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return fileError("no AAC encoder");
        AVFormatContext* made = nullptr;
        // ADTS gives a bare AAC stream, and the other container uses FFmpeg's ipod muxer.
        char const* muxer = format.container == RecordingFormat::Container::Adts ? "adts" : "ipod";
        if (int const result = ffmpeg::avformat_alloc_output_context2(&made, nullptr, muxer, path.c_str()); result < 0)
            return fileError("output", result);
        m_output.reset(made);
        m_encoder.reset(ffmpeg::avcodec_alloc_context3(codec));
        m_encoder->sample_rate = format.sampleRate;
        ffmpeg::av_channel_layout_default(&m_encoder->ch_layout, format.channels);
        m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        // From 32 kbit/s per channel at the lowest quality to 96 at the highest.
        m_encoder->bit_rate = format.channels * (32000 + 64000L * format.quality / AVAudioQualityMax);
        m_encoder->time_base = { 1, format.sampleRate };
        // Some containers keep codec setup in their header, so the encoder must be told before
        // avcodec_open2.
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int const result = ffmpeg::avcodec_open2(m_encoder.get(), codec, nullptr); result < 0)
            return fileError("opening the encoder", result);
        m_stream = ffmpeg::avformat_new_stream(m_output.get(), nullptr);
        // Parameters are copied after the encoder opens, when they are final.
        ffmpeg::avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get());
        m_stream->time_base = m_encoder->time_base;
        if (int const result = ffmpeg::avio_open(&m_output->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0)
            return fileError("cannot create " + path.string(), result);
        if (int const result = ffmpeg::avformat_write_header(m_output.get(), nullptr); result < 0)
            return fileError("header", result);
        SwrContext* resampler = nullptr;
        // Used only to turn interleaved 16-bit samples into planar float at the same rate and
        // layout; it does no resampling.
        ffmpeg::swr_alloc_set_opts2(&resampler, &m_encoder->ch_layout, AV_SAMPLE_FMT_FLTP, format.sampleRate, &m_encoder->ch_layout,
            AV_SAMPLE_FMT_S16, format.sampleRate, 0, nullptr);
        m_converter.reset(resampler);
        if (int const result = ffmpeg::swr_init(m_converter.get()); result < 0)
            return fileError("sample conversion", result);
        // Appends come in any size but the encoder takes frame_size frames at a time, so samples
        // wait here between calls.
        m_fifo.reset(ffmpeg::av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format.channels, m_encoder->frame_size));
        ffmpeg::avio_flush(m_output->pb);
        return {};
    }

    foundation::ErrorOr<void> append(std::span<std::int16_t const> frames) override
    {
        if (m_finished)
            return fileError("the recording is closed");
        // Counts frames rather than samples; for example, 960 stereo samples are 480 frames.
        int const count = static_cast<int>(frames.size() / static_cast<std::size_t>(m_channels));
        if (count == 0)
            return {};
        ffmpeg::Frame planar(ffmpeg::av_frame_alloc());
        planar->nb_samples = count;
        planar->format = AV_SAMPLE_FMT_FLTP;
        ffmpeg::av_channel_layout_copy(&planar->ch_layout, &m_encoder->ch_layout);
        if (int const result = ffmpeg::av_frame_get_buffer(planar.get(), 0); result < 0)
            return fileError("frame", result);
        auto const* in = reinterpret_cast<std::uint8_t const*>(frames.data());
        ffmpeg::swr_convert(m_converter.get(), planar->extended_data, count, &in, count);
        ffmpeg::av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(planar->extended_data), count);
        // Encodes every whole encoder frame that is ready, and leaves the rest for the next append
        // or for finish.
        while (ffmpeg::av_audio_fifo_size(m_fifo.get()) >= m_encoder->frame_size) {
            if (auto encoded = encodeFromFifo(m_encoder->frame_size); !encoded)
                return encoded;
        }
        ffmpeg::avio_flush(m_output->pb);
        return {};
    }

    foundation::ErrorOr<void> finish() override
    {
        if (m_finished)
            return {};
        m_finished = true;
        // Encodes a last, shorter frame from whatever remains, then drains the encoder with a null
        // frame before the trailer is written.
        if (int const rest = ffmpeg::av_audio_fifo_size(m_fifo.get()); rest > 0) {
            if (auto encoded = encodeFromFifo(rest); !encoded)
                return encoded;
        }
        if (auto drained = send(nullptr); !drained)
            return drained;
        if (int const result = ffmpeg::av_write_trailer(m_output.get()); result < 0)
            return fileError("trailer", result);
        m_output.reset();
        return {};
    }

private:
    foundation::ErrorOr<void> encodeFromFifo(int count)
    {
        ffmpeg::Frame frame(ffmpeg::av_frame_alloc());
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = m_encoder->sample_rate;
        ffmpeg::av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout);
        if (int const result = ffmpeg::av_frame_get_buffer(frame.get(), 0); result < 0)
            return fileError("frame", result);
        ffmpeg::av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->extended_data), count);
        // pts counts frames from 0 in the encoder's time base of 1 / sampleRate.
        frame->pts = m_pts;
        m_pts += count;
        return send(frame.get());
    }

    foundation::ErrorOr<void> send(AVFrame const* frame)
    {
        if (int const sent = ffmpeg::avcodec_send_frame(m_encoder.get(), frame); sent < 0)
            return fileError("encoding", sent);
        ffmpeg::Packet packet(ffmpeg::av_packet_alloc());
        while (true) {
            int const received = ffmpeg::avcodec_receive_packet(m_encoder.get(), packet.get());
            // EAGAIN means the encoder needs more input, and EOF that it is drained after the null
            // frame; both end the call without error.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return {};
            if (received < 0)
                return fileError("encoding", received);
            // Converts timestamps from the encoder's time base to the stream's, which the muxer
            // may have changed when it wrote the header.
            ffmpeg::av_packet_rescale_ts(packet.get(), m_encoder->time_base, m_stream->time_base);
            packet->stream_index = m_stream->index;
            if (int const written = ffmpeg::av_interleaved_write_frame(m_output.get(), packet.get()); written < 0)
                return fileError("writing", written);
        }
    }

    int m_channels { 1 };
    ffmpeg::OutputFile m_output;
    ffmpeg::Codec m_encoder;
    AVStream* m_stream { nullptr };
    ffmpeg::Resampler m_converter;
    ffmpeg::Fifo m_fifo;
    std::int64_t m_pts { 0 };
    bool m_finished { false };
};

// Opens a file of the given kind and returns it as the base type, or returns the open error. A
// file that failed to open is destroyed here.
template<class Kind>
foundation::ErrorOr<std::unique_ptr<RecordingFile>> openedFile(std::filesystem::path const& path, RecordingFormat const& format)
{
    auto file = std::make_unique<Kind>();
    if (auto opened = file->open(path, format); !opened)
        return opened.error();
    return std::unique_ptr<RecordingFile>(std::move(file));
}

}

foundation::ErrorOr<std::unique_ptr<RecordingFile>> RecordingFile::create(std::filesystem::path const& path, RecordingFormat const& format)
{
    switch (format.container) {
    case RecordingFormat::Container::Wav:
        return openedFile<WavFile>(path, format);
    case RecordingFormat::Container::Caf:
        return openedFile<CafFile>(path, format);
    case RecordingFormat::Container::Adts:
    case RecordingFormat::Container::Mpeg4:
        return openedFile<AacFile>(path, format);
    }
    // Reached only for a value outside the enumerators.
    return fileError("no such container");
}

}
