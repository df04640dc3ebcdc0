/*
 * Writes test media through FFmpeg's libraries and reads facts back from them. writeClip encodes
 * pseudo-random noise, or the caller's luma function, with libx264 into the chosen container,
 * optionally adding a mono AAC sine track, rotation side data and metadata. writeAudioClip writes
 * only the sine. Both keep the muxer's order: open the encoders, create streams from them, open
 * the file, write the header, send frames and flush with a null frame, then write the trailer.
 * probeClip reads stream parameters, counts video packets to get the frame count and bit rate, and
 * reads the MP4 box order itself.
 */
#include "tests/support/test_clips.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

namespace {

// Sends one frame, or a null frame to flush, then writes every packet the encoder has ready; the
// loop ends when the encoder asks for more input or has ended.
void writePackets(AVCodecContext* encoder, AVFrame* frame, AVFormatContext* output, AVStream* stream)
{
    ASSERT_GE(avcodec_send_frame(encoder, frame), 0);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(encoder, packet) == 0) {
        // Without a duration the last frame would last nothing and the clip end a frame early.
        if (packet->duration == 0 && encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        // The muxer may change the stream's time base when it writes the header, so timestamps are
        // converted from the encoder's.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        ASSERT_GE(av_interleaved_write_frame(output, packet), 0);
    }
    av_packet_free(&packet);
}

// Returns null when the encoder cannot be opened, because avcodec_free_context nulls the pointer
// it frees.
AVCodecContext* openEncoder(char const* name, AVFormatContext* output, void (*configure)(AVCodecContext*, ClipOptions const&),
    ClipOptions const& options)
{
    AVCodec const* codec = avcodec_find_encoder_by_name(name);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    configure(encoder, options);
    // Containers that want codec headers stored once, as with MP4, need the encoder to put them in
    // its extradata rather than in the stream.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0)
        avcodec_free_context(&encoder);
    return encoder;
}

// The time base is one sample, so audio timestamps count samples.
void configureAac(AVCodecContext* c, ClipOptions const&)
{
    av_channel_layout_default(&c->ch_layout, 1);
    c->sample_rate = 44100;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->bit_rate = 64000;
    c->time_base = { 1, 44100 };
}

// A mono 440 Hz sine of `total` samples at 44100 Hz, then the encoder's tail.
void writeSine(AVCodecContext* audio, AVFormatContext* output, AVStream* stream, int total)
{
    AVFrame* samples = av_frame_alloc();
    // Frames hold frame_size samples, and the last holds what is left: 44100 samples at 1024 a
    // frame make 43 full frames and one of 68.
    for (int start = 0; start < total; start += audio->frame_size) {
        samples->format = AV_SAMPLE_FMT_FLTP;
        samples->nb_samples = std::min(audio->frame_size, total - start);
        samples->sample_rate = 44100;
        av_channel_layout_default(&samples->ch_layout, 1);
        ASSERT_GE(av_frame_get_buffer(samples, 0), 0);
        auto* data = reinterpret_cast<float*>(samples->data[0]);
        for (int i = 0; i < samples->nb_samples; ++i)
            data[i] = 0.5f * std::sin(2 * M_PI * 440 * (start + i) / 44100.0);
        // The time base is 1/44100, so the first sample's index serves as the timestamp.
        samples->pts = start;
        writePackets(audio, samples, output, stream);
        // av_frame_get_buffer needs a frame without buffers, so each pass releases its own before
        // the next pass allocates.
        av_frame_unref(samples);
    }
    writePackets(audio, nullptr, output, stream);
    av_frame_free(&samples);
}

}

void writeClip(std::filesystem::path const& path, ClipOptions const& options)
{
    // The encoders' statistics would bury the test output.
    av_log_set_level(AV_LOG_ERROR);
    // Missing parent folders are created so that the file can be opened.
    std::filesystem::create_directories(path.parent_path());
    AVFormatContext* output = nullptr;
    // options.container names the muxer, so the file's extension does not choose it.
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, options.container.c_str(), path.c_str()), 0);

    AVCodecContext* video = openEncoder("libx264", output, [](AVCodecContext* c, ClipOptions const& s) {
        c->width = s.width;
        c->height = s.height;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so the frame index is the timestamp.
        c->time_base = { 1, s.frameRate };
        c->framerate = { s.frameRate, 1 };
        av_opt_set(c->priv_data, "preset", "ultrafast", 0);
        av_opt_set(c->priv_data, "crf", "10", 0);
    }, options);
    ASSERT_NE(video, nullptr);
    AVStream* videoStream = avformat_new_stream(output, nullptr);
    videoStream->time_base = video->time_base;
    avcodec_parameters_from_context(videoStream->codecpar, video);
    if (options.rotation != 0) {
        // The side data is a 3x3 matrix of 32-bit values that av_display_rotation_set fills for
        // the angle in degrees.
        auto* matrix = reinterpret_cast<std::int32_t*>(av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
        av_display_rotation_set(matrix, options.rotation);
    }
    for (auto const& [key, value] : options.metadata)
        av_dict_set(&output->metadata, key.c_str(), value.c_str(), 0);

    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    if (options.audio) {
        audio = openEncoder("aac", output, configureAac, options);
        ASSERT_NE(audio, nullptr);
        audioStream = avformat_new_stream(output, nullptr);
        audioStream->time_base = audio->time_base;
        avcodec_parameters_from_context(audioStream->codecpar, audio);
    }
    ASSERT_GE(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);

    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = options.width;
    frame->height = options.height;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    // A linear congruential generator seeded with 7 gives the same noise on every run; each byte
    // is the top 8 bits of the state.
    std::uint32_t noise = 7;
    for (int i = 0; i < options.frames; ++i) {
        ASSERT_GE(av_frame_make_writable(frame), 0);
        for (int plane = 0; plane < 3; ++plane) {
            // The two chroma planes have half the rows, rounded up: a height of 101 gives 51.
            int const rows = plane == 0 ? options.height : (options.height + 1) / 2;
            for (int y = 0; y < rows; ++y) {
                // x runs over the whole line size, padding included. With a luma function, the
                // padding of plane 0 gets 0, and the chroma planes get 128, which adds no colour.
                for (int x = 0; x < frame->linesize[plane]; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    std::uint8_t value = static_cast<std::uint8_t>(noise >> 24);
                    if (options.luma)
                        value = plane != 0 ? 128 : x < options.width ? options.luma(i, x, y) : 0;
                    frame->data[plane][y * frame->linesize[plane] + x] = value;
                }
            }
        }
        frame->pts = i;
        writePackets(video, frame, output, videoStream);
    }
    // The null frame drains frames the encoder still holds.
    writePackets(video, nullptr, output, videoStream);
    av_frame_free(&frame);

    if (audio) {
        // The audio lasts as long as the video, truncated to whole samples: 10 frames at 24 fps
        // give 44100 * 10 / 24 = 18375 samples.
        writeSine(audio, output, audioStream, 44100 * options.frames / options.frameRate);
    }
    ASSERT_GE(av_write_trailer(output), 0);
    avcodec_free_context(&video);
    // audio is null when the clip has no audio; avcodec_free_context then has nothing to free.
    avcodec_free_context(&audio);
    avio_closep(&output->pb);
    avformat_free_context(output);
}

void writeAudioClip(std::filesystem::path const& path, double seconds, std::map<std::string, std::string> const& metadata)
{
    av_log_set_level(AV_LOG_ERROR);
    std::filesystem::create_directories(path.parent_path());
    AVFormatContext* output = nullptr;
    // With no format name given, the muxer is guessed from the file name.
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, nullptr, path.c_str()), 0);
    for (auto const& [key, value] : metadata)
        av_dict_set(&output->metadata, key.c_str(), value.c_str(), 0);
    // configureAac ignores the options, so default ones serve.
    AVCodecContext* audio = openEncoder("aac", output, configureAac, {});
    ASSERT_NE(audio, nullptr);
    AVStream* stream = avformat_new_stream(output, nullptr);
    stream->time_base = audio->time_base;
    avcodec_parameters_from_context(stream->codecpar, audio);
    ASSERT_GE(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);
    // The sample count is truncated: 1.5 seconds gives 66150 samples.
    writeSine(audio, output, stream, static_cast<int>(seconds * 44100));
    ASSERT_GE(av_write_trailer(output), 0);
    avcodec_free_context(&audio);
    avio_closep(&output->pb);
    avformat_free_context(output);
}

namespace {

// The order of an MP4's top-level boxes: whether "moov" comes before "mdat".
bool moovBeforeMdat(std::filesystem::path const& path)
{
    // Each top-level box starts with a 32-bit big-endian size and a 4-character type, and a box of
    // either type ends the scan.
    std::ifstream file(path, std::ios::binary);
    while (file) {
        unsigned char header[8];
        if (!file.read(reinterpret_cast<char*>(header), 8))
            return false;
        std::uint64_t size = (std::uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        std::string const type(reinterpret_cast<char*>(header) + 4, 4);
        if (type == "moov")
            return true;
        if (type == "mdat")
            return false;
        std::uint64_t skip = size - 8;
        // A size of 1 means a 64-bit size follows the type, so the body starts after 16 header
        // bytes instead of 8.
        if (size == 1) {
            unsigned char large[8];
            if (!file.read(reinterpret_cast<char*>(large), 8))
                return false;
            size = 0;
            for (unsigned char byte : large)
                size = (size << 8) | byte;
            skip = size - 16;
        }
        // A size below 8, including 0, cannot be stepped over, so the scan stops with false.
        if (size < 8)
            return false;
        file.seekg(static_cast<std::streamoff>(skip), std::ios::cur);
    }
    return false;
}

}

ClipFacts probeClip(std::filesystem::path const& path)
{
    ClipFacts facts;
    AVFormatContext* input = nullptr;
    // A file that cannot be opened gives the default facts.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    // Reads some packets so that codec parameters and the average frame rate are filled in.
    avformat_find_stream_info(input, nullptr);
    // Each index is negative when there is no stream of that kind; a negative video index then
    // matches no packet below.
    int const video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int const audio = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video >= 0) {
        AVStream* stream = input->streams[video];
        facts.width = stream->codecpar->width;
        facts.height = stream->codecpar->height;
        facts.frameRate = av_q2d(stream->avg_frame_rate);
        facts.videoCodec = avcodec_get_name(stream->codecpar->codec_id);
        // duration is counted in the stream's time base: 60 units at 1/30 are 2 seconds.
        facts.seconds = stream->duration * av_q2d(stream->time_base);
        if (auto const* matrix = reinterpret_cast<std::int32_t const*>(
                av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)))
            facts.rotation = av_display_rotation_get(matrix);
    }
    if (audio >= 0) {
        facts.audioCodec = avcodec_get_name(input->streams[audio]->codecpar->codec_id);
        facts.audioSeconds = input->streams[audio]->duration * av_q2d(input->streams[audio]->time_base);
    }
    facts.indexFirst = moovBeforeMdat(path);
    AVPacket* packet = av_packet_alloc();
    std::int64_t videoBytes = 0;
    // Each video packet counts as one frame, and the byte total feeds the bit rate.
    while (av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == video) {
            videoBytes += packet->size;
            ++facts.frames;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Bits per second over the video's duration: 125000 bytes over 2 seconds give 500000. A zero
    // duration leaves the rate unset.
    if (facts.seconds > 0)
        facts.videoBitRate = videoBytes * 8 / facts.seconds;
    avformat_close_input(&input);
    return facts;
}

}
