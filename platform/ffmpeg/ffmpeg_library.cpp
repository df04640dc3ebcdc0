#include "platform/ffmpeg/ffmpeg_library.h"

#include <string>

namespace ffmpeg {

namespace {

Functions bind()
{
    // The libraries the headers were built against, by the major version in their names.
    foundation::LateBoundLibrary const library("FFmpeg", {
        "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
        "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
    });
    Functions functions {};
    VX_FFMPEG_FUNCTIONS(VX_LATE_BOUND_BIND)
    return functions;
}

}

Functions const& functions()
{
    static Functions const bound = bind();
    return bound;
}

}
