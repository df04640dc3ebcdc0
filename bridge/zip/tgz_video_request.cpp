#include "bridge/zip/tgz_video_request.h"

#include "runtime/arguments/tg_plugin_param_helper.h"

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

TGZVideoRequest TGZVideoRequest::from(foundation::Value const& options, CGSize naturalSize)
{
    TGZVideoRequest request;
    request.bitRate = static_cast<std::int64_t>(
        TGPluginParamHelper::getNSUIntegerValueInDict(options, "bitrate", static_cast<std::uint64_t>(kDefaultBitRate)));
    auto const quality = TGPluginParamHelper::getStringValueInDict(options, "quality").value_or("");
    Preset const* preset = nullptr;
    for (auto const& candidate : kPresets) {
        if (candidate.quality == quality)
            preset = &candidate;
    }
    if (preset) {
        request.frameRate = preset->frameRate;
        request.scale = preset->scale;
    } else {
        auto const fps = TGPluginParamHelper::getNSUIntegerValueInDict(options, "fps", kDefaultFrameRate);
        // Kept within float's range: the conversion of a larger double is undefined.
        auto const resolution = static_cast<float>(std::clamp(
            TGPluginParamHelper::getFloatValueInDict(options, "resolution", kDefaultScale), -double(FLT_MAX), double(FLT_MAX)));
        request.frameRate = fps == 0 ? kDefaultFrameRate : static_cast<std::int64_t>(fps);
        request.scale = resolution == 0 ? kDefaultScale : resolution;
    }
    request.width = static_cast<float>(static_cast<int>(naturalSize.width)) * request.scale;
    request.height = static_cast<float>(static_cast<int>(naturalSize.height)) * request.scale;
    return request;
}
