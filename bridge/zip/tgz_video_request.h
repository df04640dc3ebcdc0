#pragma once

// What compressVideo: asks the video model for, from the script's options and the source's
// natural size. "quality" "low", "medium" and "high" fix the frame rate and scale (25 and
// 0.3, 30 and 0.5, 48 and 0.8); otherwise "fps" (48 when 0) and "resolution" (0.8 when 0)
// do. "bitrate" (1500000) is never preset. The target size is the natural size truncated to
// whole pixels, times the scale in single precision. Pure; safe from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"

#include <cstdint>

struct TGZVideoRequest {
    static constexpr std::int64_t kDefaultBitRate = 1500000;
    static constexpr std::int64_t kDefaultFrameRate = 48;
    static constexpr float kDefaultScale = 0.8f;

    std::int64_t bitRate { kDefaultBitRate };
    std::int64_t frameRate { kDefaultFrameRate };
    float scale { kDefaultScale };
    double width { 0 };
    double height { 0 };

    static TGZVideoRequest from(foundation::Value const& options, CGSize naturalSize);
};
