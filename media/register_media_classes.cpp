#include "media/register_media_classes.h"

#include "media/playback/audio/register_audio_classes.h"
#include "media/playback/danmaku/register_danmaku_classes.h"
#include "media/playback/player_views/register_player_views_classes.h"
#include "media/playback/video/register_video_classes.h"
#include "media/playback/video_options/register_video_options_classes.h"

namespace media {

void registerMediaClasses()
{
    registerAudioClasses();
    registerDanmakuClasses();
    registerPlayerViewsClasses();
    registerVideoOptionsClasses();
    registerVideoClasses();
}

}
