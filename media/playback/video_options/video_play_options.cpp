/*
 * Reads a video option dictionary into a VideoPlayOptions record, under either kebab-case or
 * camel-case keys. Some keys use one fixed spelling whatever the naming. It also maps the
 * direction value to a code shared by the settings and the component.
 */
#include "media/playback/video_options/video_play_options.h"

#include "platform/foundation/coercion.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

using foundation::Value;
using Param = TGPluginParamHelper;

std::string optionKey(std::string_view kebab, OptionKeys keys)
{
    // In camel mode "initial-time" becomes "initialTime". Only a lowercase letter after a dash is
    // raised, so "a--b" gives "aB" and a trailing dash is dropped.
    if (keys == OptionKeys::kebabCase)
        return std::string(kebab);
    std::string camel;
    bool upper = false;
    for (char c : kebab) {
        if (c == '-') {
            upper = true;
            continue;
        }
        camel += upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        upper = false;
    }
    return camel;
}

void readVideoPlayOptions(VideoPlayOptions& o, Value const& options, OptionKeys naming)
{
    auto key = [naming](char const* kebab) { return optionKey(kebab, naming); };
    // The field's current value is the fallback, so a missing key keeps the struct's default.
    auto flag = [&](char const* kebab, bool& field) { field = Param::getBoolValueInDict(options, key(kebab), field); };

    // "src", "duration", "direction", "header", "advanced", "poster" and "title" are read under
    // these fixed names in both namings.
    o.url = Param::getStringValueInDict(options, "src");
    // The field changes only when finiteFloat yields a value.
    if (auto initialTime = foundation::finiteFloat(Param::getFloatValueInDict(options, key("initial-time"), 0)))
        o.initialTime = *initialTime;
    if (auto duration = foundation::finiteFloat(Param::getFloatValueInDict(options, "duration", 0)))
        o.duration = *duration;
    flag("controls", o.isShowControls);
    flag("enable-danmu", o.enableDanmu);
    flag("autoplay", o.isAutoplay);
    // Unlike the flags, these two reset to false and true when the key is missing.
    o.isShowDanmuBtn = Param::getBoolValueInDict(options, key("danmu-btn"), false);
    o.isShowLoading = Param::getBoolValueInDict(options, key("show-loading"), true);
    o.danmuList = Param::getArrayValueInDict(options, key("danmu-list"), Value());
    flag("loop", o.isLoop);
    flag("muted", o.isMuted);
    flag("page-gesture", o.isEnablePageGesture);
    o.direction = videoDirectionFromObject(options["direction"]);
    flag("show-progress", o.isShowProgress);
    flag("show-fullscreen-btn", o.isShowFullscreenBtn);
    flag("show-play-btn", o.isShowPlayBtn);
    flag("show-mute-btn", o.isShowMuteBtn);
    flag("show-center-play-btn", o.isShowCenterPlayBtn);
    flag("enable-progress-gesture", o.isEnableProgressGesture);
    o.headers = Param::getJSONValueInDict(options, "header");
    o.advanced = Param::getArrayValueInDict(options, "advanced", Value());
    flag("enable-play-gesture", o.enablePlayGesture);
    auto const& fields = options.asDictionary();
    // Kebab mode prefers "object-fit" when it is present and otherwise uses "objectFit". With
    // neither key the field is left alone. "cover" gives 2; unknown names give 0.
    char const* fitKey = naming == OptionKeys::kebabCase && fields.contains("object-fit") ? "object-fit" : "objectFit";
    if (fields.contains(fitKey))
        o.objectFit = long(Param::getEnumValue(options[fitKey], { { "contain", 0 }, { "fill", 1 }, { "cover", 2 } }, 0));
    o.poster = Param::getStringValueInDict(options, "poster");
    flag("vslide-gesture-in-fullscreen", o.vslideGestureInFullscreen);
    o.title = Param::getStringValueInDict(options, "title", std::string());
}

long videoDirectionFromObject(Value const& value)
{
    // An empty string gives 2 before any number is parsed. Then 0 gives 0, 90 gives 1, and
    // anything else, such as 180, gives 2.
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
