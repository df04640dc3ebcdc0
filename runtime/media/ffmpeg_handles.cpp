#include "runtime/media/ffmpeg_handles.h"

#include "runtime/media/video_transcoder.h"

namespace runtime::media {

foundation::Error ffmpegError(std::string const& what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return { kVideoTranscodeErrorDomain, code, what + ": " + text };
}

foundation::Error ffmpegError(std::string const& what)
{
    return { kVideoTranscodeErrorDomain, AVERROR_UNKNOWN, what };
}

InputFile openMediaFile(std::string const& path)
{
    AVFormatContext* context = nullptr;
    // Local files only: a file naming other resources (a playlist) may not reach the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int const opened = avformat_open_input(&context, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    InputFile file(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    return file;
}

}
