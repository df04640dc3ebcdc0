/*
 * Writes the first `seconds` of a movie into a new file by copying packets, without decoding.
 * cutMovie checks the requested length and that the output does not exist yet. MovieCutter::run
 * then opens the output with one stream for each video and sound stream of the input. It copies
 * packets until every kept stream has passed its end or the input ends, and writes the trailer. A
 * failed cut removes the partly written file. A movie no longer than the cut yields false, and
 * nothing is written.
 */
#include "platform/ffmpeg/movie_cut.h"

#include "platform/ffmpeg/ffmpeg_error.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

namespace ffmpeg {

namespace {

using foundation::ErrorOr;

// One per input stream, indexed like the input; output stays null for streams left out.
struct CopiedStream {
    AVStream* output { nullptr };
    // In the input stream's time base: packets shown from here on are left out.
    std::int64_t end { 0 };
    // Set once a packet's decoding time reaches `end`; when every kept stream is done, reading
    // stops.
    bool done { false };
};

void copyDisplayMatrix(AVStream const* from, AVStream* to)
{
    std::size_t size = 0;
    std::uint8_t const* matrix = ffmpeg::av_stream_get_side_data(from, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // A display matrix is nine 32-bit values; shorter side data is not copied, so the rotation is
    // kept only when whole.
    if (!matrix || size < 9 * sizeof(std::int32_t))
        return;
    if (std::uint8_t* copy = ffmpeg::av_stream_new_side_data(to, AV_PKT_DATA_DISPLAYMATRIX, size))
        std::copy(matrix, matrix + size, copy);
}

class MovieCutter {
public:
    MovieCutter(InputFile input, double seconds) : m_input(std::move(input)), m_seconds(seconds) { }

    ErrorOr<void> run(std::string const& outputPath)
    {
        // The header is written inside openOutput, so packets follow it and the trailer comes
        // last.
        if (auto opened = openOutput(outputPath); !opened)
            return opened;
        if (auto copied = copyPackets(); !copied)
            return copied;
        if (int const result = ffmpeg::av_write_trailer(m_output.get()); result < 0)
            return ffmpegError("finishing the file", result);
        return {};
    }

private:
    ErrorOr<void> openOutput(std::string const& path)
    {
        AVFormatContext* raw = nullptr;
        // The container is chosen from the path's extension; a null context without an error code
        // is also a failure.
        if (int const result = ffmpeg::avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str()); result < 0 || !raw)
            return ffmpegError("no container for " + path, result);
        m_output.reset(raw);
        ffmpeg::av_dict_copy(&m_output->metadata, m_input->metadata, 0);
        m_streams.resize(m_input->nb_streams);
        for (unsigned index = 0; index < m_input->nb_streams; ++index) {
            AVStream const* in = m_input->streams[index];
            auto const type = in->codecpar->codec_type;
            // Timecodes and other data tracks are the phone's bookkeeping, not the movie.
            if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
                continue;
            // Cover art stored as an attached picture is left out.
            if (type == AVMEDIA_TYPE_VIDEO && (in->disposition & AV_DISPOSITION_ATTACHED_PIC))
                continue;
            AVStream* out = ffmpeg::avformat_new_stream(m_output.get(), nullptr);
            if (!out)
                return ffmpegError("no memory for a stream");
            if (int const result = ffmpeg::avcodec_parameters_copy(out->codecpar, in->codecpar); result < 0)
                return ffmpegError("stream parameters", result);
            // The muxer may change the time base when writing the header, which is why each packet
            // is rescaled below.
            out->time_base = in->time_base;
            out->disposition = in->disposition;
            ffmpeg::av_dict_copy(&out->metadata, in->metadata, 0);
            copyDisplayMatrix(in, out);
            // Streams skipped above keep a null output, so their packets are dropped.
            m_streams[index] = { out, endOf(in) };
        }
        if (m_output->nb_streams == 0)
            return ffmpegError("no video or sound to keep");
        // Formats flagged AVFMT_NOFILE write no file of their own.
        if (!(m_output->oformat->flags & AVFMT_NOFILE)) {
            if (int const result = ffmpeg::avio_open(&m_output->pb, path.c_str(), AVIO_FLAG_WRITE); result < 0)
                return ffmpegError("cannot write " + path, result);
        }
        if (int const result = ffmpeg::avformat_write_header(m_output.get(), nullptr); result < 0)
            return ffmpegError("writing the header", result);
        return {};
    }

    ErrorOr<void> copyPackets()
    {
        Packet packet(ffmpeg::av_packet_alloc());
        if (!packet)
            return ffmpegError("no memory");
        while (!allDone()) {
            int const read = ffmpeg::av_read_frame(m_input.get(), packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0)
                return ffmpegError("reading", read);
            auto const index = std::size_t(packet->stream_index);
            // Packets of left-out streams, or of streams the input added after opening, are freed
            // and skipped.
            if (index >= m_streams.size() || !m_streams[index].output) {
                ffmpeg::av_packet_unref(packet.get());
                continue;
            }
            auto& stream = m_streams[index];
            // Decoding order passing the end closes the stream; a frame shown before the end
            // but decoded after an earlier-shown one past it is still kept.
            if (packet->dts != AV_NOPTS_VALUE && packet->dts >= stream.end)
                stream.done = true;
            // Falls back to the decoding time; a packet with neither is kept.
            std::int64_t const shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (shown != AV_NOPTS_VALUE && shown >= stream.end) {
                ffmpeg::av_packet_unref(packet.get());
                continue;
            }
            // Moves the times into the output stream's time base, which the header may have
            // changed.
            ffmpeg::av_packet_rescale_ts(packet.get(), m_input->streams[index]->time_base, stream.output->time_base);
            packet->stream_index = stream.output->index;
            // A byte position in the input means nothing in the output.
            packet->pos = -1;
            if (int const result = ffmpeg::av_interleaved_write_frame(m_output.get(), packet.get()); result < 0)
                return ffmpegError("writing", result);
        }
        return {};
    }

    // Where the stream stops, in its time base. A length past what the clock can count (a film
    // whose container gives no length, asked for 1e13 seconds) saturates: the stream is kept whole.
    std::int64_t endOf(AVStream const* in) const
    {
        constexpr auto kNever = std::numeric_limits<std::int64_t>::max();
        std::int64_t const start = in->start_time == AV_NOPTS_VALUE ? 0 : in->start_time;
        // In AV_TIME_BASE units: 2 seconds give 2,000,000, then 180,000 in a 1/90000 time base, so
        // a stream starting at 0 ends at 180,000.
        double const micros = m_seconds * AV_TIME_BASE;
        // Half the range: the rescale and the start may each add to it.
        if (!(micros < double(kNever / 4)))
            return kNever;
        auto const length = ffmpeg::av_rescale_q(std::int64_t(micros), AV_TIME_BASE_Q, in->time_base);
        // A rescale result of INT64_MIN, or a length or start above half the range, saturates to
        // kNever, so start + length cannot overflow.
        return length == std::numeric_limits<std::int64_t>::min() || length > kNever / 2 || start > kNever / 2 ? kNever : start + length;
    }

    bool allDone() const
    {
        // Streams without an output count as done.
        return std::all_of(m_streams.begin(), m_streams.end(), [](CopiedStream const& stream) { return !stream.output || stream.done; });
    }

    InputFile m_input;
    double m_seconds;
    OutputFile m_output;
    std::vector<CopiedStream> m_streams;
};

}

ErrorOr<bool> cutMovie(std::string const& inputPath, std::string const& outputPath, double seconds)
{
    // The negated test also rejects NaN, as well as zero and negatives.
    if (!(seconds > 0))
        return ffmpegError("no length to cut at");
    auto input = openMediaFile(inputPath);
    if (!input)
        return ffmpegError("cannot read " + inputPath);
    // duration is in AV_TIME_BASE units: 5,000,000 is 5 seconds, so a cut at 5 answers false. An
    // unknown duration goes on to the cut.
    if (input->duration != AV_NOPTS_VALUE && double(input->duration) / AV_TIME_BASE <= seconds)
        return false;
    std::error_code error;
    // symlink_status makes a dangling link count as present too.
    if (std::filesystem::exists(std::filesystem::symlink_status(outputPath, error)))
        return ffmpegError(outputPath + " is already there");
    auto cut = MovieCutter(std::move(input), seconds).run(outputPath);
    if (!cut) {
        // The partial file is removed; a failure to remove it is ignored, and the cut's own error
        // is answered.
        std::filesystem::remove(outputPath, error);
        return std::move(cut).error();
    }
    return true;
}

}
