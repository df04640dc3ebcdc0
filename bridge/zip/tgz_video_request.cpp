/*
 * Builds a video request from script options by matching the quality text against a fixed preset
 * table, or reading fps and resolution when nothing matches. The bit rate is read either way, and
 * the target width and height are computed last from whichever scale was chosen.
 */
#include "bridge/zip/tgz_video_request.h"

#include "runtime/plugin/call_arguments.h"

#include <algorithm>
#include <cfloat>
#include <string_view>

namespace {

struct Preset {
    std::string_view quality;
    std::int64_t frameRate;
    float scale;
};

constexpr Preset kPresets[] = {
    { "low", 25, 0.3f },
    { "medium", 30, 0.5f },
    { "high", 48, 0.8f },
};

}

TGZVideoRequest TGZVideoRequest::from(foundation::Value const& given, CGSize naturalSize)
{
    runtime::ScriptOptions const options(given);
    TGZVideoRequest request;
    request.bitRate = static_cast<std::int64_t>(options.count("bitrate", static_cast<std::uint64_t>(kDefaultBitRate)));
    auto const quality = options.text("quality").value_or("");
    Preset const* preset = nullptr;
    // A missing quality reads as the empty string and so matches no preset. Names are compared
    // exactly, so "High" also falls through to fps and resolution.
    for (auto const& candidate : kPresets) {
        if (candidate.quality == quality)
            preset = &candidate;
    }
    if (preset) {
        request.frameRate = preset->frameRate;
        request.scale = preset->scale;
    } else {
        auto const fps = options.count("fps", kDefaultFrameRate);
        // Kept within float's range: the conversion of a larger double is undefined.
        auto const resolution
            = static_cast<float>(std::clamp(options.number("resolution", kDefaultScale), -double(FLT_MAX), double(FLT_MAX)));
        request.frameRate = fps == 0 ? kDefaultFrameRate : static_cast<std::int64_t>(fps);
        request.scale = resolution == 0 ? kDefaultScale : resolution;
    }
    // Example: a natural width of 1920.7 truncates to 1920, and the medium scale 0.5 gives 960.
    request.width = static_cast<float>(static_cast<int>(naturalSize.width)) * request.scale;
    request.height = static_cast<float>(static_cast<int>(naturalSize.height)) * request.scale;
    return request;
}
