/*
 * Encodes the small clips and images that the media tests read. Writer wraps one libavformat
 * output with a single stream. Its constructor sets up the container, the codec context and the
 * container metadata. The caller then fills in codec settings through context(), open() writes the
 * header, encode() takes frames, and finish() flushes the encoder and writes the trailer. The
 * settings must be in place before open(), because open() copies them into the stream.
 * makeVideoClip and makeAudioClip run that sequence with synthetic frames, while makeJpeg and
 * makePng build images in memory; every failure ends in fail().
 */
#include "tests/bridge/fileinfo/media_samples.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

namespace filetest {
namespace {

// Aborting rather than throwing ends the whole test process, so a broken sample can never be read
// as a valid one.
[[noreturn]] void fail(std::string const& what)
{
    std::fprintf(stderr, "media sample: %s\n", what.c_str());
    std::abort();
}

// Only negative results count as errors, following libav's rule that negative return values are
// error codes and zero or positive mean success.
void check(int result, char const* what)
{
    if (result < 0)
        fail(std::string(what) + ": " + std::to_string(result));
}

// One output file with one stream encoded by one codec.
class Writer {
public:
    // Metadata goes into the format context's dictionary, so the tags belong to the container, not
    // the stream. The stream starts without codec parameters; open() fills them in.
    Writer(std::filesystem::path const& path, AVCodecID codecID, std::map<std::string, std::string> const& metadata)
    {
        // Encoder statistics are no part of what the tests show.
        av_log_set_level(AV_LOG_ERROR);
        check(avformat_alloc_output_context2(&m_format, nullptr, nullptr, path.c_str()), "output");
        m_codec = avcodec_find_encoder(codecID);
        if (!m_codec)
            fail("no encoder");
        m_stream = avformat_new_stream(m_format, nullptr);
        m_context = avcodec_alloc_context3(m_codec);
        for (auto const& [key, value] : metadata)
            av_dict_set(&m_format->metadata, key.c_str(), value.c_str(), 0);
        m_path = path;
    }
    // pb is closed only when open() got as far as avio_open; a Writer that was never opened only
    // frees its contexts.
    ~Writer()
    {
        avcodec_free_context(&m_context);
        if (m_format && m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }

    AVCodecContext* context() { return m_context; }
    AVStream* stream() { return m_stream; }

    void open()
    {
        // Formats that want global headers need the encoder to place them in extradata, and this
        // flag only takes effect if it is set before avcodec_open2.
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(m_context, m_codec, nullptr), "codec");
        check(avcodec_parameters_from_context(m_stream->codecpar, m_context), "parameters");
        // avformat_write_header may replace this time base with the muxer's own, which is why
        // encode() rescales every packet from the codec's time base to the stream's.
        m_stream->time_base = m_context->time_base;
        check(avio_open(&m_format->pb, m_path.c_str(), AVIO_FLAG_WRITE), "file");
        check(avformat_write_header(m_format, nullptr), "header");
    }
    // Null flushes the encoder.
    void encode(AVFrame* frame)
    {
        // A null frame puts the encoder into drain mode, and the loop below then collects every
        // packet it still holds.
        check(avcodec_send_frame(m_context, frame), "send");
        AVPacket* packet = av_packet_alloc();
        // receive answers non-zero (needs more input, or fully drained) once no packet is ready,
        // which ends the loop.
        while (avcodec_receive_packet(m_context, packet) == 0) {
            // Each frame lasts one tick of the codec's clock, the last one too.
            if (packet->duration == 0 && m_context->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1;
            av_packet_rescale_ts(packet, m_context->time_base, m_stream->time_base);
            packet->stream_index = m_stream->index;
            // av_interleaved_write_frame takes the packet's data and resets it, so the same packet
            // can be reused by the next receive.
            check(av_interleaved_write_frame(m_format, packet), "write");
        }
        av_packet_free(&packet);
    }
    void finish()
    {
        encode(nullptr);
        check(av_write_trailer(m_format), "trailer");
    }

private:
    AVFormatContext* m_format { nullptr };
    AVCodec const* m_codec { nullptr };
    AVStream* m_stream { nullptr };
    AVCodecContext* m_context { nullptr };
    std::filesystem::path m_path;
};

// Reuses an existing Orientation entry in IFD 0 or creates one. exif_entry_initialize sizes the
// new entry for the tag, and the local reference is dropped because the content holds its own. The
// value is then written in the data's byte order.
void setOrientation(ExifData* exif, int orientation)
{
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry) {
        entry = exif_entry_new();
        exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
        exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
        exif_entry_unref(entry);
    }
    exif_set_short(entry->data, exif_data_get_byte_order(exif), ExifShort(orientation));
}

}

void makeVideoClip(std::filesystem::path const& path, VideoClipSpec const& spec)
{
    Writer writer(path, AV_CODEC_ID_MPEG4, spec.metadata);
    auto* context = writer.context();
    context->width = spec.width;
    context->height = spec.height;
    // A time base of 1/fps makes each frame's pts its index: at 10 fps, frame 24 starts at 2.4 s.
    context->time_base = { 1, spec.framesPerSecond };
    context->framerate = { spec.framesPerSecond, 1 };
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->bit_rate = 200000;
    // A key frame every 5 frames.
    context->gop_size = 5;
    // The display matrix is attached as stream side data before open(), so the header carries it;
    // a rotation of 0 writes no matrix at all. The matrix is 3 by 3, which is why nine int32
    // values are allocated.
    if (spec.rotation != 0) {
        auto* matrix = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(writer.stream(), AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        av_display_rotation_set(matrix, spec.rotation);
    }
    writer.open();
    AVFrame* frame = av_frame_alloc();
    frame->format = context->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    check(av_frame_get_buffer(frame, 0), "frame");
    for (int i = 0; i < spec.frames; ++i) {
        // The encoder may still hold a reference to the previous frame's buffer; making the frame
        // writable keeps that buffer from being overwritten.
        check(av_frame_make_writable(frame), "writable");
        for (int plane = 0; plane < 3; ++plane) {
            // In 4:2:0 the two chroma planes have half the rows, 8 for a height of 16. Each whole
            // row, padding included, gets 16 + 8i + y, so every frame differs. The largest default
            // value is 16 + 8*24 + 15 = 223.
            int const rows = plane == 0 ? spec.height : spec.height / 2;
            for (int y = 0; y < rows; ++y)
                std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->linesize[plane], std::uint8_t(16 + 8 * i + y));
        }
        frame->pts = i;
        writer.encode(frame);
    }
    av_frame_free(&frame);
    writer.finish();
}

void makeAudioClip(std::filesystem::path const& path, AudioClipSpec const& spec)
{
    Writer writer(path, AV_CODEC_ID_AAC, spec.metadata);
    auto* context = writer.context();
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    // Mono float planar at 44100 Hz; with a time base of 1/sample_rate, a pts counts samples.
    context->sample_rate = 44100;
    context->bit_rate = 64000;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    check(av_channel_layout_copy(&context->ch_layout, &mono), "layout");
    context->time_base = { 1, context->sample_rate };
    writer.open();
    AVFrame* frame = av_frame_alloc();
    frame->format = context->sample_fmt;
    // frame_size is read after open(), because the encoder only sets it once opened.
    frame->nb_samples = context->frame_size;
    frame->sample_rate = context->sample_rate;
    check(av_channel_layout_copy(&frame->ch_layout, &context->ch_layout), "frame layout");
    check(av_frame_get_buffer(frame, 0), "frame");
    // 1.5 s gives 66150 samples. With the AAC encoder's 1024-sample frames, the loop sends 65
    // frames; the last holds 614 real samples and silence after them.
    auto const total = std::int64_t(spec.seconds * context->sample_rate);
    for (std::int64_t first = 0; first < total; first += frame->nb_samples) {
        check(av_frame_make_writable(frame), "writable");
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = first + i < total ? float(0.3 * std::sin(2 * M_PI * 440 * double(first + i) / context->sample_rate)) : 0;
        frame->pts = first;
        writer.encode(frame);
    }
    av_frame_free(&frame);
    writer.finish();
}

std::vector<std::uint8_t> makeJpeg(int width, int height, int exifOrientation)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself; it is copied out and freed only after
    // jpeg_finish_compress has set the final size.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // The APP1 marker goes after jpeg_start_compress and before the first scanline, the only point
    // at which libjpeg accepts markers. Orientation 0 writes no EXIF.
    if (exifOrientation != 0) {
        ExifData* exif = exif_data_new();
        // Motorola order is big-endian.
        exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_MOTOROLA);
        setOrientation(exif, exifOrientation);
        unsigned char* exifBytes = nullptr;
        unsigned int exifSize = 0;
        exif_data_save_data(exif, &exifBytes, &exifSize);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exifBytes, exifSize);
        free(exifBytes);
        exif_data_unref(exif);
    }
    // One row of mid-grey is reused for every scanline.
    std::vector<JSAMPLE> row(std::size_t(width), 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

// Uses libpng's simplified API. A first call with a null buffer only reports the size needed, the
// second writes into a buffer of that size, and the resize trims to what was actually written. A
// row stride of 0 means rows are packed.
std::vector<std::uint8_t> makePng(int width, int height)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> pixels(std::size_t(width * height), 200);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        fail("png size");
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        fail("png");
    bytes.resize(size);
    return bytes;
}

}
