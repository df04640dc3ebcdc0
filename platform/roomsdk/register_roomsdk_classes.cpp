/*
 * Registers the UIKit and AVFoundation classes before the room classes. It adds three resets: the
 * simulated device's rooms, the shared RoomCloud together with its call log, and the music probe's
 * time-out.
 */
#include "platform/roomsdk/register_roomsdk_classes.h"

#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/device/device_rooms.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/roomsdk/room_audio_effect_manager.h"
#include "platform/roomsdk/room_beauty_manager.h"
#include "platform/roomsdk/room_cloud.h"
#include "platform/roomsdk/room_device_manager.h"
#include "platform/roomsdk/room_music_probe.h"
#include "platform/uikit/register_uikit_classes.h"

namespace roomsdk {

void registerRoomSdkClasses()
{
    uikit::registerUIKitClasses();
    avfoundation::registerAVFoundationClasses();
    // The simulated device's room.
    foundation::addStandInReset(&foundation::DeviceRooms::reset);
    objc::registerClass<RoomAudioEffectManager>();
    objc::registerClass<RoomBeautyManager>();
    objc::registerClass<RoomDeviceManager>();
    objc::registerClass<RoomCloud>();
    foundation::addStandInReset(&RoomCloud::resetRoomCloud);
    foundation::addStandInReset(&resetMusicProbeTimeout);
}

}
