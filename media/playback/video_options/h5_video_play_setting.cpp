/*
 * Builds an H5VideoPlaySetting from a page's option dictionary: the defaults first, then the
 * kebab-case options and position.
 */
#include "media/playback/video_options/h5_video_play_setting.h"

#include "platform/objc/class_builder.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

using foundation::Value;

OBJC_DEFINE_CLASS(H5VideoPlaySetting)

void H5VideoPlaySetting::defineMethods(objc::ClassBuilder<H5VideoPlaySetting>&) { }

Ref<H5VideoPlaySetting> H5VideoPlaySetting::initWithOptions(Value const& options)
{
    auto setting = objc::make<H5VideoPlaySetting>();
    // An empty dictionary skips both reads, so position stays unset.
    if (options.isDictionary() && !options.asDictionary().empty()) {
        readVideoPlayOptions(*setting, options, OptionKeys::kebabCase);
        setting->position = TGPluginParamHelper::getStringValueInDict(options, "position");
    }
    return setting;
}
