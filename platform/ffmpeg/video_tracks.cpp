/*
 * Returns the indexes of an input's video streams that carry moving pictures. It drops streams
 * marked as attached pictures, and it returns no indexes at all for inputs opened by the image2 or
 * tty demuxers or by any demuxer whose name ends in "_pipe".
 */
#include "platform/ffmpeg/video_tracks.h"

#include <string_view>

namespace ffmpeg {

namespace {

// Still pictures ("image2", "png_pipe", "jpeg_pipe", ...) and text shown as pictures.
bool stillOrTextDemuxer(AVInputFormat const* format)
{
    std::string_view const name = format && format->name ? format->name : "";
    return name == "image2" || name == "tty" || name.ends_with("_pipe");
}

}

std::vector<int> videoTrackStreams(AVFormatContext const* input)
{
    std::vector<int> streams;
    // A null input also gives an empty list, so callers need no separate check.
    if (!input || stillOrTextDemuxer(input->iformat))
        return streams;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream const* stream = input->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            streams.push_back(static_cast<int>(i));
    }
    return streams;
}

}
