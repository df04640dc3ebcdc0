/*
 * Decodes a film's first video track into RGBA frames, each stamped with the time it is shown.
 * readCameraFilm opens the file, sets up a decoder for that track and feeds it packets, and the
 * receive lambda drains the decoded frames. Each frame is converted through convert and kept until
 * the pixel bytes would pass maxBytes. After the decoder is flushed, the frames are sorted by time
 * and the film's length is set.
 */
#include "platform/avfoundation/camera_film.h"

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/ffmpeg/video_tracks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace avfoundation {

namespace {

// The scene frames are fitted to: 1920 on the long side and 1080 on the short side.
constexpr int kLongestSide = 1920;
constexpr int kShortestSide = 1080;

// The frame as RGBA, shrunk to fit the scene when larger.
bool convert(AVFrame const* frame, FilmFrame& into)
{
    // A square frame counts as portrait.
    bool const portrait = frame->height >= frame->width;
    // Frames are only shrunk, never enlarged. Example: 3840 x 2160 gives fit = min(1, 1920/3840,
    // 1080/2160) = 0.5, so 1920 x 1080; a 1280 x 720 frame keeps fit 1.
    double const fit = std::min({ 1.0, double(portrait ? kShortestSide : kLongestSide) / frame->width,
        double(portrait ? kLongestSide : kShortestSide) / frame->height });
    auto& picture = into.picture;
    picture.width = std::max(1, int(std::lround(frame->width * fit)));
    picture.height = std::max(1, int(std::lround(frame->height * fit)));
    picture.channels = 4;
    TGZAllocatePixels(picture);
    // A fresh scaler is set up for each frame from its own size and format.
    ffmpeg::Scaler scaler(ffmpeg::sws_alloc_context());
    if (!scaler)
        return false;
    ffmpeg::av_opt_set_int(scaler.get(), "srcw", frame->width, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "srch", frame->height, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "src_format", frame->format, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "dstw", picture.width, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "dsth", picture.height, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "dst_format", AV_PIX_FMT_RGBA, 0);
    ffmpeg::av_opt_set_int(scaler.get(), "sws_flags", SWS_BILINEAR, 0);
    if (ffmpeg::sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        return false;
    std::uint8_t* planes[4] = { picture.pixels.data(), nullptr, nullptr, nullptr };
    int strides[4] = { static_cast<int>(picture.stride()), 0, 0, 0 };
    // Success means every output row was written.
    return ffmpeg::sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) == picture.height;
}

}

bool isCameraFilm(std::filesystem::path const& file)
{
    auto extension = file.extension().string();
    // Lower-cased, so ".MOV" matches as well.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".mp4" || extension == ".mov" || extension == ".m4v";
}

CameraFilm readCameraFilm(std::filesystem::path const& file, std::size_t maxBytes)
{
    CameraFilm film;
    std::size_t bytes = 0;
    bool full = false;
    auto input = ffmpeg::openMediaFile(file.string());
    if (!input)
        return film;
    auto const tracks = ffmpeg::videoTrackStreams(input.get());
    if (tracks.empty())
        return film;
    // Only the first video track is decoded.
    int const index = tracks.front();
    AVStream const* stream = input->streams[index];
    AVCodec const* decoder = ffmpeg::avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return film;
    ffmpeg::Codec codec(ffmpeg::avcodec_alloc_context3(decoder));
    if (!codec || ffmpeg::avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0
        || ffmpeg::avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return film;
    ffmpeg::Packet packet(ffmpeg::av_packet_alloc());
    ffmpeg::Frame frame(ffmpeg::av_frame_alloc());
    if (!packet || !frame)
        return film;
    double const timeBase = av_q2d(stream->time_base);
    // Times count from the stream's own start, or from 0 when it declares none.
    std::int64_t const start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // Without an average rate, 30 frames per second is assumed. It serves for frames without
    // timestamps and for the film's length.
    double const rate = stream->avg_frame_rate.num > 0 ? av_q2d(stream->avg_frame_rate) : 30;
    auto receive = [&] {
        // Drains every frame the decoder has ready, and stops as soon as the byte cap is passed.
        while (!full && ffmpeg::avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            FilmFrame shown;
            auto const at = frame->best_effort_timestamp;
            // Example: a timestamp of start + 3000 with a 1/1000 time base gives 3 s. Without a
            // timestamp, the number of frames kept so far over the rate is used: the fifth kept
            // frame at 30 fps gives 4/30 s.
            shown.seconds = at == AV_NOPTS_VALUE ? double(film.frames.size()) / rate : std::max(0.0, double(at - start) * timeBase);
            // A frame that fails to convert is skipped and adds no bytes.
            if (!convert(frame.get(), shown))
                continue;
            bytes += shown.picture.pixels.size();
            // The frame that crosses maxBytes is dropped and ends decoding. Example: a cap of 10
            // MB with 8 MB frames keeps one frame.
            full = bytes > maxBytes;
            if (!full)
                film.frames.push_back(std::move(shown));
        }
    };
    while (!full && ffmpeg::av_read_frame(input.get(), packet.get()) >= 0) {
        // Packets of other streams, and packets the decoder refuses, are only released.
        if (packet->stream_index == index && ffmpeg::avcodec_send_packet(codec.get(), packet.get()) >= 0)
            receive();
        ffmpeg::av_packet_unref(packet.get());
    }
    // A null packet flushes the decoder, so frames it still holds come out. This is skipped once
    // the cap was hit.
    if (!full && ffmpeg::avcodec_send_packet(codec.get(), nullptr) >= 0)
        receive();
    // Orders the frames by show time, keeping ties in decode order. frameAt in camera_sight.cpp
    // binary-searches on these times.
    std::stable_sort(film.frames.begin(), film.frames.end(), [](FilmFrame const& a, FilmFrame const& b) { return a.seconds < b.seconds; });
    if (!film.frames.empty())
        film.length = film.frames.back().seconds + 1 / rate;
    return film;
}

}
