/*
 * Builds a libavfilter graph that runs a buffer source, the caller's chain and a buffer sink for
 * one decoder's stream. create describes the decoder's frames to the source as an option string.
 * It names the source's and sink's ends "in" and "out" so parsing links the chain between them,
 * and appends an aformat step for sound. filter feeds one frame and pulls every frame ready at the
 * sink into m_out, handing each to the callback. The stretch helpers build setpts and atempo
 * chains.
 */
#include "platform/ffmpeg/frame_filter.h"

#include "platform/ffmpeg/ffmpeg_error.h"

#include <cstdio>

namespace ffmpeg {

namespace {

struct InOutCloser {
    void operator()(AVFilterInOut* inout) const { ffmpeg::avfilter_inout_free(&inout); }
};
using InOut = std::unique_ptr<AVFilterInOut, InOutCloser>;

std::string number(double value)
{
    char text[32];
    // Six significant digits: 4 gives "4", 1/3 gives "0.333333".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string layoutOf(AVChannelLayout const& layout)
{
    char text[64] = {};
    ffmpeg::av_channel_layout_describe(&layout, text, sizeof text);
    return text;
}

std::string sourceArguments(AVCodecContext const& decoder, AVRational timeBase)
{
    char text[256];
    if (decoder.codec_type == AVMEDIA_TYPE_VIDEO) {
        // A sample aspect with no positive numerator is passed as 1/1.
        AVRational const aspect = decoder.sample_aspect_ratio.num > 0 ? decoder.sample_aspect_ratio : AVRational { 1, 1 };
        std::snprintf(text, sizeof text, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", decoder.width,
            decoder.height, decoder.pix_fmt, timeBase.num, timeBase.den, aspect.num, aspect.den);
    } else {
        // Sound's time base is one over its rate: a 48000 Hz stream gives time_base=1/48000.
        std::snprintf(text, sizeof text, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s", decoder.sample_rate,
            decoder.sample_rate, ffmpeg::av_get_sample_fmt_name(decoder.sample_fmt), layoutOf(decoder.ch_layout).c_str());
    }
    return text;
}

// Sound leaves the chain as it entered it.
std::string outputFormat(AVCodecContext const& decoder)
{
    if (decoder.codec_type == AVMEDIA_TYPE_VIDEO)
        return "";
    // Appended after the chain, hence the leading comma; for example
    // ",aformat=sample_fmts=fltp:sample_rates=44100:channel_layouts=stereo".
    return ",aformat=sample_fmts=" + std::string(ffmpeg::av_get_sample_fmt_name(decoder.sample_fmt))
        + ":sample_rates=" + std::to_string(decoder.sample_rate) + ":channel_layouts=" + layoutOf(decoder.ch_layout);
}

}

foundation::ErrorOr<std::unique_ptr<FrameFilter>> FrameFilter::create(AVCodecContext const& decoder, AVRational timeBase,
    std::string const& chain)
{
    bool const video = decoder.codec_type == AVMEDIA_TYPE_VIDEO;
    // Held in a unique_ptr so every early return destroys the partly built filter and its graph.
    std::unique_ptr<FrameFilter> filter(new FrameFilter);
    filter->m_graph = ffmpeg::avfilter_graph_alloc();
    filter->m_out.reset(ffmpeg::av_frame_alloc());
    if (!filter->m_graph || !filter->m_out)
        return ffmpegError("no memory for a filter");
    AVFilter const* source = ffmpeg::avfilter_get_by_name(video ? "buffer" : "abuffer");
    AVFilter const* sink = ffmpeg::avfilter_get_by_name(video ? "buffersink" : "abuffersink");
    if (!source || !sink)
        return ffmpegError("no filter buffers");
    if (int const made = ffmpeg::avfilter_graph_create_filter(&filter->m_source, source, "in",
            sourceArguments(decoder, timeBase).c_str(), nullptr, filter->m_graph);
        made < 0)
        return ffmpegError("the filter's input", made);
    if (int const made = ffmpeg::avfilter_graph_create_filter(&filter->m_sink, sink, "out", nullptr, nullptr, filter->m_graph); made < 0)
        return ffmpegError("the filter's output", made);
    InOut outputs(ffmpeg::avfilter_inout_alloc());
    InOut inputs(ffmpeg::avfilter_inout_alloc());
    if (!outputs || !inputs)
        return ffmpegError("no memory for a filter");
    // The source's output is offered to the chain under "in", the sink's input under "out"; a
    // chain without labels is linked between them.
    outputs->name = ffmpeg::av_strdup("in");
    outputs->filter_ctx = filter->m_source;
    inputs->name = ffmpeg::av_strdup("out");
    inputs->filter_ctx = filter->m_sink;
    // Parsing may change the lists through these pointers, so they are released to raw pointers
    // and freed after the call.
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    int const parsed = ffmpeg::avfilter_graph_parse_ptr(filter->m_graph, (chain + outputFormat(decoder)).c_str(), &in, &out, nullptr);
    ffmpeg::avfilter_inout_free(&in);
    ffmpeg::avfilter_inout_free(&out);
    if (parsed < 0)
        return ffmpegError("the filter " + chain, parsed);
    // Negotiates formats across the graph; a chain that cannot link fails here.
    if (int const configured = ffmpeg::avfilter_graph_config(filter->m_graph, nullptr); configured < 0)
        return ffmpegError("the filter " + chain, configured);
    return filter;
}

FrameFilter::~FrameFilter() { ffmpeg::avfilter_graph_free(&m_graph); }

foundation::ErrorOr<void> FrameFilter::filter(AVFrame* frame, Take const& take)
{
    // KEEP_REF leaves the caller's frame its own; a null frame marks the end so the sink can
    // flush.
    if (int const added = ffmpeg::av_buffersrc_add_frame_flags(m_source, frame, AV_BUFFERSRC_FLAG_KEEP_REF); added < 0)
        return ffmpegError("filtering", added);
    while (true) {
        int const got = ffmpeg::av_buffersink_get_frame(m_sink, m_out.get());
        // EAGAIN means the sink needs more input, EOF that all came out after the end; either ends
        // the call without error.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return {};
        if (got < 0)
            return ffmpegError("filtering", got);
        auto taken = take(m_out.get());
        // Unreferenced after each take so m_out can be filled again; take must add its own
        // reference to keep a frame.
        ffmpeg::av_frame_unref(m_out.get());
        if (!taken)
            return taken;
    }
}

// A factor of 4 gives "setpts=4*PTS".
std::string stretchedPictures(double factor) { return "setpts=" + number(factor) + "*PTS"; }

std::string stretchedSound(double factor)
{
    std::string chain;
    double tempo = 1 / factor;
    // Factor 4 gives tempo 0.25, so "atempo=0.5,atempo=0.5". Factor 3 gives
    // "atempo=0.5,atempo=0.666667", whose product is one third.
    while (tempo < 0.5) {
        chain += "atempo=0.5,";
        tempo /= 0.5;
    }
    return chain + "atempo=" + number(tempo);
}

}
