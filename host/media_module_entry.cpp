// The entry of the media module (host/class_modules.h): compiled into the module only.

#include "host/class_modules.h"

#include <cstdio>
#include "media/register_media_classes.h"
#include "platform/avfoundation/audio_input_device.h"
#include "platform/device/device_media.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_log.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/ui_application.h"
#include "rooms/register_rooms_classes.h"
#include "runtime/media/register_media_service_classes.h"

namespace {

// The microphone hears what the device was set up with (host/device_setup.h); its permission
// is the device's.
void setUpDeviceAudio()
{
    auto const media = foundation::DeviceMedia::current();
    auto& microphone = avfoundation::AudioInputDevice::shared();
    if (media.microphoneFile.empty()) {
        microphone.setSource(avfoundation::toneInput(media.microphoneTone));
        return;
    }
    auto source = avfoundation::fileInput(media.microphoneFile);
    if (source) {
        microphone.setSource(*source);
        return;
    }
    foundation::SystemLog::write("the microphone cannot play " + media.microphoneFile.string() + ": " + source.error().message);
    microphone.setSource(avfoundation::silentInput());
}

// The library starts from the device's photos and lists what it holds when the app ends
// (photo_library_store.h); files it does not take are said on stderr.
void setUpDevicePhotos()
{
    auto& store = photos::PhotoLibraryStore::shared();
    for (auto const& line : store.seed(foundation::DeviceMedia::current().photosFolder))
        std::fprintf(stderr, "vexa-shell: %s\n", line.c_str());
    foundation::NSNotificationCenter::defaultCenter().addObserver(&store, uikit::UIApplicationWillTerminateNotification, nullptr,
        [](foundation::NSNotification const&) {
            if (auto written = photos::PhotoLibraryStore::shared().writeAssetList(); !written)
                std::fprintf(stderr, "vexa-shell: cannot write the photo library's list: %s\n", written.error().message.c_str());
        });
}

}

extern "C" __attribute__((visibility("default"))) void vexaRegisterMediaModuleClasses()
{
    media::registerMediaClasses();
    runtime::media::registerMediaServiceClasses();
    // The rooms SDK reads music through FFmpeg, so the rooms classes load with this module.
    rooms::registerRoomsClasses();
    setUpDeviceAudio();
    setUpDevicePhotos();
}
