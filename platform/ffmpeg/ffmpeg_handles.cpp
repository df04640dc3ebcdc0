#include "platform/ffmpeg/ffmpeg_handles.h"

namespace ffmpeg {

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg::av_strerror(code, text, sizeof text);
    return text;
}

OpenedInput openInput(std::string const& url, char const* protocols, AVIOInterruptCB const* interrupt)
{
    // Failures come back as error codes; FFmpeg's own lines (the encoder's statistics among
    // them) would land in the host's output.
    ffmpeg::av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* context = ffmpeg::avformat_alloc_context();
    if (!context)
        return { nullptr, AVERROR(ENOMEM) };
    if (interrupt)
        context->interrupt_callback = *interrupt;
    AVDictionary* options = nullptr;
    ffmpeg::av_dict_set(&options, "protocol_whitelist", protocols, 0);
    // avformat_open_input frees the context when it fails.
    int const opened = ffmpeg::avformat_open_input(&context, url.c_str(), nullptr, &options);
    ffmpeg::av_dict_free(&options);
    if (opened < 0)
        return { nullptr, opened };
    InputFile file(context);
    if (int const found = ffmpeg::avformat_find_stream_info(context, nullptr); found < 0)
        return { nullptr, found };
    return { std::move(file), 0 };
}

InputFile openMediaFile(std::string const& path)
{
    return std::move(openInput(path, kFileProtocols).file);
}

}
