#include "media/playback/video_options/h5_video_play_setting.h"

#include "platform/objc/class_builder.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

using foundation::Value;
using Param = TGPluginParamHelper;

OBJC_DEFINE_CLASS(H5VideoPlaySetting)

void H5VideoPlaySetting::defineMethods(objc::ClassBuilder<H5VideoPlaySetting>&) { }

Ref<H5VideoPlaySetting> H5VideoPlaySetting::initWithOptions(Value const& options)
{
    auto setting = objc::make<H5VideoPlaySetting>();
    if (options.isDictionary() && !options.asDictionary().empty())
        setting->readOptions(options);
    return setting;
}

long H5VideoPlaySetting::directionFromObject(Value const& value)
{
    if (value.isString() && value.asString().empty())
        return 2;
    switch (Param::getIntValue(value, -1)) {
    case 0:
        return 0;
    case 90:
        return 1;
    default:
        return 2;
    }
}

void H5VideoPlaySetting::readOptions(Value const& options)
{
    auto flag = [&](char const* key, bool& field) { field = Param::getBoolValueInDict(options, key, field); };

    url = Param::getStringValueInDict(options, "src");
    initialTime = float(Param::getFloatValueInDict(options, "initial-time", 0));
    duration = float(Param::getFloatValueInDict(options, "duration", 0));
    flag("controls", isShowControls);
    flag("enable-danmu", enableDanmu);
    flag("autoplay", isAutoplay);
    isShowDanmuBtn = Param::getBoolValueInDict(options, "danmu-btn", false);
    isShowLoading = Param::getBoolValueInDict(options, "show-loading", true);
    danmuList = Param::getArrayValueInDict(options, "danmu-list", Value());
    flag("loop", isLoop);
    flag("muted", isMuted);
    flag("page-gesture", isEnablePageGesture);
    direction = directionFromObject(options["direction"]);
    flag("show-progress", isShowProgress);
    flag("show-fullscreen-btn", isShowFullscreenBtn);
    flag("show-play-btn", isShowPlayBtn);
    flag("show-mute-btn", isShowMuteBtn);
    flag("show-center-play-btn", isShowCenterPlayBtn);
    flag("enable-progress-gesture", isEnableProgressGesture);
    headers = Param::getJSONValueInDict(options, "header");
    advanced = Param::getArrayValueInDict(options, "advanced", Value());
    flag("enable-play-gesture", enablePlayGesture);
    auto const& fields = options.asDictionary();
    char const* fitKey = fields.contains("object-fit") ? "object-fit" : fields.contains("objectFit") ? "objectFit" : nullptr;
    if (fitKey)
        objectFit = long(Param::getEnumValue(options[fitKey], { { "contain", 0 }, { "fill", 1 }, { "cover", 2 } }, 0));
    poster = Param::getStringValueInDict(options, "poster");
    position = Param::getStringValueInDict(options, "position");
    flag("vslide-gesture-in-fullscreen", vslideGestureInFullscreen);
    title = Param::getStringValueInDict(options, "title", std::string());
}
