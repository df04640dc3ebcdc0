/*
 * Opens the file with FFmpeg, decodes the first frame of its first video track and converts it
 * into a four-channel RGBA bitmap at the frame's own size. Each step that can fail returns at once
 * with an error naming the reason. A caller therefore gets either a whole picture or an error,
 * never a partly filled bitmap.
 */
#include "platform/photos/video_poster.h"

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/ffmpeg/video_tracks.h"

#include <cstring>

namespace photos {

namespace {

// Every failure shares the "photos" domain and code -1, so only the message tells them apart.
foundation::Error noPoster(std::string const& why) { return foundation::Error { "photos", -1, "no picture of the video: " + why }; }

}

foundation::ErrorOr<TGZBitmap> videoPoster(std::filesystem::path const& file)
{
    auto input = ffmpeg::openMediaFile(file.string());
    if (!input)
        return noPoster("it cannot be opened");
    auto const tracks = ffmpeg::videoTrackStreams(input.get());
    if (tracks.empty())
        return noPoster("it has no video track");
    int const index = tracks.front();
    AVStream const* stream = input->streams[index];
    AVCodec const* decoder = ffmpeg::avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return noPoster("no decoder");
    ffmpeg::Codec codec(ffmpeg::avcodec_alloc_context3(decoder));
    if (!codec || ffmpeg::avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0
        || ffmpeg::avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return noPoster("the decoder does not open");
    ffmpeg::Packet packet(ffmpeg::av_packet_alloc());
    ffmpeg::Frame frame(ffmpeg::av_frame_alloc());
    if (!packet || !frame)
        return noPoster("out of memory");
    bool decoded = false;
    // A nonzero answer, such as the decoder asking for more input, leaves decoded false, and the
    // loop reads another packet.
    auto receive = [&] { decoded = ffmpeg::avcodec_receive_frame(codec.get(), frame.get()) == 0; };
    while (!decoded && ffmpeg::av_read_frame(input.get(), packet.get()) >= 0) {
        // Packets of other streams, such as audio, are skipped. Each packet is unreferenced before
        // the next read reuses it.
        if (packet->stream_index == index && ffmpeg::avcodec_send_packet(codec.get(), packet.get()) >= 0)
            receive();
        ffmpeg::av_packet_unref(packet.get());
    }
    // At the end of the file, an empty packet puts the decoder into drain mode. A decoder that
    // holds frames back until later input arrives still gives up its first one.
    if (!decoded && ffmpeg::avcodec_send_packet(codec.get(), nullptr) >= 0)
        receive();
    if (!decoded || frame->width <= 0 || frame->height <= 0)
        return noPoster("no frame decodes");

    TGZBitmap picture;
    picture.width = frame->width;
    picture.height = frame->height;
    picture.channels = 4;
    TGZAllocatePixels(picture);
    ffmpeg::Scaler scaler(ffmpeg::sws_alloc_context());
    if (!scaler)
        return noPoster("no scaler");
    // Source and destination sizes match, so the scaler only converts the frame's pixel format to
    // RGBA.
    ffmpeg::av_opt_set_int(scaler.get(), "srcw", frame->width, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "srch", frame->height, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "src_format", frame->format, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "dstw", frame->width, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "dsth", frame->height, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "dst_format", AV_PIX_FMT_RGBA, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "sws_flags", SWS_BILINEAR, 0);
    if (ffmpeg::sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        return noPoster("no scaler for its pixels");
    // RGBA is one packed plane, so only the first plane and stride are set, from the bitmap's own
    // row stride.
    std::uint8_t* planes[4] = { picture.pixels.data(), nullptr, nullptr, nullptr };
    int strides[4] = { static_cast<int>(picture.stride()), 0, 0, 0 };
    // Every row is written by the scaler.
    if (ffmpeg::sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height)
        return noPoster("its pixels do not convert");
    return picture;
}

}
