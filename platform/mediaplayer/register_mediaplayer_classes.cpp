#include "platform/mediaplayer/register_mediaplayer_classes.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/mediaplayer/mp_media_item_artwork.h"
#include "platform/mediaplayer/mp_now_playing_info_center.h"
#include "platform/mediaplayer/mp_remote_command_center.h"
#include "platform/objc/registry.h"

namespace mediaplayer {

void registerMediaPlayerClasses()
{
    objc::registerClass<MPMediaItemArtwork>();
    objc::registerClass<MPNowPlayingInfoCenter>();
    objc::registerClass<MPRemoteCommand>();
    objc::registerClass<MPRemoteCommandCenter>();
    objc::registerClass<MPRemoteCommandEvent>();
    foundation::addStandInReset(&MPNowPlayingInfoCenter::resetDefaultCenter);
    foundation::addStandInReset(&MPRemoteCommandCenter::resetSharedCommandCenter);
}

}
