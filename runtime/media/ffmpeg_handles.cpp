/*
 * Turns FFmpeg failures into errors of the video transcode domain.
 */
#include "runtime/media/ffmpeg_handles.h"

#include "runtime/media/video_transcoder.h"

namespace runtime::media {

foundation::Error ffmpegError(std::string const& what, int code)
{
    // Adds FFmpeg's own text for the code, giving "what: text".
    return { kVideoTranscodeErrorDomain, code, what + ": " + ffmpeg::errorText(code) };
}

foundation::Error ffmpegError(std::string const& what)
{
    // Without a code from FFmpeg, the error carries AVERROR_UNKNOWN.
    return { kVideoTranscodeErrorDomain, AVERROR_UNKNOWN, what };
}

}
