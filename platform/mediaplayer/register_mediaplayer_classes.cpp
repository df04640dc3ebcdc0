/*
 * Registers the UIKit classes first, because the MediaPlayer views derive from UIKit ones. It then
 * registers each MediaPlayer class by name and adds resets for the two shared centres and the
 * system volume.
 */
#include "platform/mediaplayer/register_mediaplayer_classes.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/mediaplayer/mp_media_item_artwork.h"
#include "platform/mediaplayer/mp_now_playing_info_center.h"
#include "platform/mediaplayer/mp_remote_command_center.h"
#include "platform/mediaplayer/mp_volume_slider.h"
#include "platform/mediaplayer/mp_volume_view.h"
#include "platform/mediaplayer/system_volume.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"

namespace mediaplayer {

void registerMediaPlayerClasses()
{
    uikit::registerUIKitClasses();
    objc::registerClass<MPMediaItemArtwork>();
    objc::registerClass<MPNowPlayingInfoCenter>();
    objc::registerClass<MPRemoteCommand>();
    objc::registerClass<MPRemoteCommandCenter>();
    objc::registerClass<MPRemoteCommandEvent>();
    objc::registerClass<MPVolumeSlider>();
    objc::registerClass<MPVolumeView>();
    // These resets empty the lazily made singletons, so the next lookup makes new ones, and put
    // the volume back to 0.5.
    foundation::addStandInReset(&MPNowPlayingInfoCenter::resetDefaultCenter);
    foundation::addStandInReset(&MPRemoteCommandCenter::resetSharedCommandCenter);
    foundation::addStandInReset(&SystemVolume::reset);
}

}
