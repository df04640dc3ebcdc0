// The entry of the media module (host/class_modules.h): compiled into the module only.

#include "host/class_modules.h"
#include "media/register_media_classes.h"
#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/av_audio_session.h"
#include "runtime/media/register_media_service_classes.h"

namespace {

constexpr int kMicrophoneTone = 440;

// The phone's audio as the host has it: the microphone hears a 440 Hz tone, and the user grants
// recording when a page first asks.
void setUpDeviceAudio()
{
    avfoundation::AudioInputDevice::shared().setSource(avfoundation::toneInput(kMicrophoneTone));
    avfoundation::AVAudioSession::sharedInstance()->setPermissionAnswer(true);
}

}

extern "C" __attribute__((visibility("default"))) void vexaRegisterMediaModuleClasses()
{
    media::registerMediaClasses();
    runtime::media::registerMediaServiceClasses();
    setUpDeviceAudio();
}
