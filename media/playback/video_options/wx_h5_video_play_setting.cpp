/*
 * Builds the page component's option record. A fresh object keeps the member defaults with the
 * loading indicator off, and only a non-empty dictionary is read, using camel-case keys.
 */
#include "media/playback/video_options/wx_h5_video_play_setting.h"

#include "platform/objc/class_builder.h"

using foundation::Value;

OBJC_DEFINE_CLASS(WXH5VideoPlaySetting)

void WXH5VideoPlaySetting::defineMethods(objc::ClassBuilder<WXH5VideoPlaySetting>&) { }

Ref<WXH5VideoPlaySetting> WXH5VideoPlaySetting::initWithOptions(Value const& options)
{
    auto setting = objc::make<WXH5VideoPlaySetting>();
    if (options.isDictionary() && !options.asDictionary().empty())
        readVideoPlayOptions(*setting, options, OptionKeys::camelCase);
    return setting;
}
