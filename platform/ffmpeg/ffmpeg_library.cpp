#include "platform/ffmpeg/ffmpeg_library.h"

#include <string>

namespace ffmpeg {

// The libraries the headers were built against, by the major version in their names.
VX_LATE_BOUND_DEFINE(VX_FFMPEG_FUNCTIONS, "FFmpeg",
    "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR))

namespace filtering {
VX_LATE_BOUND_DEFINE(VX_FFMPEG_FILTER_FUNCTIONS, "FFmpeg's filters", "libavfilter.so." + std::to_string(LIBAVFILTER_VERSION_MAJOR))
}

}
