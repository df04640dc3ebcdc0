/*
 * Registers every class the rooms library offers by name, after the frameworks beneath it, and
 * hooks the view store into the shared resets.
 */
#include "rooms/register_rooms_classes.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/replaykit/register_replaykit_classes.h"
#include "platform/roomsdk/register_roomsdk_classes.h"
#include "rooms/broadcast/broadcast_launcher.h"
#include "rooms/cloud/trtc_cloud_impl.h"
#include "rooms/music/tx_audio_effect_manager_module.h"
#include "rooms/views/trtc_cloud_kavo_app_view_store.h"
#include "rooms/views/tx_local_view_component.h"
#include "rooms/views/tx_remote_view_component.h"
#include "runtime/page/register_page_framework_classes.h"

namespace rooms {

void registerRoomsClasses()
{
    // These three groups are registered before the rooms classes, several of which derive from
    // page-framework classes.
    runtime::registerPageFrameworkClasses();
    roomsdk::registerRoomSdkClasses();
    replaykit::registerReplayKitClasses();
    objc::registerClass<TRTCCloudKavoAppViewStore>();
    objc::registerClass<TXLocalViewComponent>();
    objc::registerClass<TXRemoteViewComponent>();
    objc::registerClass<TXAudioEffectManagerModule>();
    objc::registerClass<BroadcastLauncher>();
    objc::registerClass<TRTCCloudImpl>();
    // resetViewStore then runs with the other resets, so the local view and every keyed view are
    // emptied there.
    foundation::addStandInReset(&TRTCCloudKavoAppViewStore::resetViewStore);
}

}
