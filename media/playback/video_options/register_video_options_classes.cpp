/*
 * Registers both video option record classes with the runtime, the base setting class first.
 */
#include "media/playback/video_options/register_video_options_classes.h"

#include "media/playback/video_options/h5_video_play_setting.h"
#include "media/playback/video_options/wx_h5_video_play_setting.h"
#include "platform/objc/registry.h"

namespace media {

void registerVideoOptionsClasses()
{
    objc::registerClass<H5VideoPlaySetting>();
    objc::registerClass<WXH5VideoPlaySetting>();
}

}
