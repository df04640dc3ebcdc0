// The entry of the media module (host/class_modules.h): compiled into the module only.

#include "host/class_modules.h"
#include "media/register_media_classes.h"
#include "platform/avfoundation/audio_input_device.h"
#include "platform/foundation/device_media.h"
#include "platform/foundation/system_log.h"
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

}

extern "C" __attribute__((visibility("default"))) void vexaRegisterMediaModuleClasses()
{
    media::registerMediaClasses();
    runtime::media::registerMediaServiceClasses();
    setUpDeviceAudio();
}
