/*
 * Registers the AVFoundation and MediaPlayer classes first, then the audio plugin TGAudio and its
 * player records TGPlayerContext and TGPlayerItemInfo.
 */
#include "media/playback/audio/register_audio_classes.h"

#include "media/playback/audio/tg_audio.h"
#include "media/playback/audio/tg_player_context.h"
#include "media/playback/audio/tg_player_item_info.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/mediaplayer/register_mediaplayer_classes.h"
#include "platform/objc/registry.h"

namespace media {

void registerAudioClasses()
{
    avfoundation::registerAVFoundationClasses();
    mediaplayer::registerMediaPlayerClasses();
    objc::registerClass<TGAudio>();
    objc::registerClass<TGPlayerContext>();
    objc::registerClass<TGPlayerItemInfo>();
}

}
