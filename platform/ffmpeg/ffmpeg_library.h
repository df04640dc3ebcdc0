#pragma once

// FFmpeg's functions as this code calls them: ffmpeg::NAME(...) for FFmpeg's NAME, bound late, so
// a process that loads the media code but never decodes or encodes (a recording into MP3, say)
// never maps FFmpeg and the hundred-odd libraries it needs. libavfilter's are bound apart, at the
// first filter: its libraries are a few dozen more, and only stretching a movie's time needs them.
//
// Threading: any thread; the first call of a table binds it once.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/foundation/late_bound_library.h"

#define VX_FFMPEG_FUNCTIONS(X) \
    X(av_audio_fifo_alloc) \
    X(av_audio_fifo_free) \
    X(av_audio_fifo_read) \
    X(av_audio_fifo_realloc) \
    X(av_audio_fifo_size) \
    X(av_audio_fifo_write) \
    X(av_channel_layout_describe) \
    X(av_channel_layout_copy) \
    X(av_channel_layout_default) \
    X(av_channel_layout_uninit) \
    X(av_dict_copy) \
    X(av_dict_free) \
    X(av_dict_get) \
    X(av_dict_set) \
    X(av_dict_set_int) \
    X(av_display_rotation_get) \
    X(av_find_best_stream) \
    X(av_frame_alloc) \
    X(av_frame_clone) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_is_writable) \
    X(av_frame_ref) \
    X(av_frame_unref) \
    X(av_get_sample_fmt_name) \
    X(av_guess_frame_rate) \
    X(av_interleaved_write_frame) \
    X(av_log_set_level) \
    X(av_opt_set) \
    X(av_opt_set_int) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_rescale_ts) \
    X(av_packet_unref) \
    X(av_read_frame) \
    X(av_rescale_q) \
    X(av_rescale_q_rnd) \
    X(av_seek_frame) \
    X(av_stream_get_side_data) \
    X(av_stream_new_side_data) \
    X(av_strerror) \
    X(av_strdup) \
    X(av_write_trailer) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_decoder) \
    X(avcodec_find_encoder) \
    X(avcodec_find_encoder_by_name) \
    X(avcodec_flush_buffers) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_copy) \
    X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_receive_packet) \
    X(avcodec_send_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_context) \
    X(avformat_alloc_output_context2) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_free_context) \
    X(avformat_new_stream) \
    X(avformat_open_input) \
    X(avformat_write_header) \
    X(avio_closep) \
    X(avio_feof) \
    X(avio_flush) \
    X(avio_open) \
    X(swr_alloc_set_opts2) \
    X(swr_convert) \
    X(swr_free) \
    X(swr_get_out_samples) \
    X(swr_init) \
    X(sws_alloc_context) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_init_context) \
    X(sws_scale) \
    X(sws_scale_frame)

#define VX_FFMPEG_FILTER_FUNCTIONS(X) \
    X(av_buffersink_get_frame) \
    X(av_buffersrc_add_frame_flags) \
    X(avfilter_get_by_name) \
    X(avfilter_graph_alloc) \
    X(avfilter_graph_config) \
    X(avfilter_graph_create_filter) \
    X(avfilter_graph_free) \
    X(avfilter_graph_parse_ptr) \
    X(avfilter_inout_alloc) \
    X(avfilter_inout_free)

namespace ffmpeg {

VX_LATE_BOUND_DECLARE(VX_FFMPEG_FUNCTIONS)

namespace filtering {
VX_LATE_BOUND_DECLARE(VX_FFMPEG_FILTER_FUNCTIONS)
}

#define VX_FFMPEG_USING_FILTER(name) using filtering::name;
VX_FFMPEG_FILTER_FUNCTIONS(VX_FFMPEG_USING_FILTER)
#undef VX_FFMPEG_USING_FILTER

}
