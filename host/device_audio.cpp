/*
 * Gives the shared audio input a tone source at kMicrophoneTone and makes the audio session answer
 * every permission request with yes.
 */
#include "host/device_audio.h"

#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/av_audio_session.h"

namespace host {

namespace {

constexpr double kMicrophoneTone = 440;

}

void setUpDeviceAudio()
{
    avfoundation::AudioInputDevice::shared().setSource(avfoundation::toneInput(kMicrophoneTone));
    avfoundation::AVAudioSession::sharedInstance()->setPermissionAnswer(true);
}

}
