#pragma once

// Owning handles for FFmpeg's objects, so that every way out of a function frees them, and the
// one way media inputs are opened. For the libraries over FFmpeg (the runtime's media services,
// the AVFoundation stand-in); it brings FFmpeg's headers and its calls (ffmpeg_library.h).

#include "platform/ffmpeg/ffmpeg_library.h"

#include <memory>
#include <string>

namespace ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* context) const { ffmpeg::avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            ffmpeg::avio_closep(&context->pb);
        ffmpeg::avformat_free_context(context);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { ffmpeg::avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { ffmpeg::av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { ffmpeg::av_packet_free(&packet); }
};
struct ScalerCloser {
    void operator()(SwsContext* context) const { ffmpeg::sws_freeContext(context); }
};
struct ResamplerCloser {
    void operator()(SwrContext* context) const { ffmpeg::swr_free(&context); }
};
struct FifoCloser {
    void operator()(AVAudioFifo* fifo) const { ffmpeg::av_audio_fifo_free(fifo); }
};

using InputFile = std::unique_ptr<AVFormatContext, InputCloser>;
using OutputFile = std::unique_ptr<AVFormatContext, OutputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;
using Scaler = std::unique_ptr<SwsContext, ScalerCloser>;
using Resampler = std::unique_ptr<SwrContext, ResamplerCloser>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoCloser>;

// FFmpeg's text for an error code.
std::string errorText(int code);

// The protocols an input may use. A file names only itself; a network source (a playlist, say)
// may name other resources, which must stay on the network, so it may not read local files.
inline constexpr char kFileProtocols[] = "file";
inline constexpr char kNetworkProtocols[] = "http,https,tcp,tls";

struct OpenedInput {
    InputFile file;
    // 0, or the FFmpeg error that stopped the opening.
    int error { 0 };
};

// Opens a media input with its streams read, through the given protocols only. FFmpeg calls
// `interrupt` while it waits for data (a nonzero answer gives up with AVERROR_EXIT); what it
// points to must outlive the input.
OpenedInput openInput(std::string const& url, char const* protocols, AVIOInterruptCB const* interrupt = nullptr);

// A local file through the file protocol only; null when it is no media FFmpeg reads.
InputFile openMediaFile(std::string const& path);

}
