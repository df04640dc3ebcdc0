#pragma once

// Short system sounds: a sound file decoded whole when its id is made and mixed into the
// device's audio output (audio_output_device.h) each time it plays, so tests hear it. A sound
// longer than kSystemSoundMaxSeconds is refused, as the platform does, without decoding it all.
// Id 4095 (kSystemSoundID_Vibrate) vibrates instead: there is no motor, the vibrations are counted.
//
// Test face: the vibrations and the sounds played since the last reset (while tests keep records: platform/foundation/test_records.h).
//
// Threading: any thread (making an id decodes, which callers keep off the main thread); playing
// mixes at the main loop's time.

#include <cstdint>
#include <string>
#include <vector>

namespace avfoundation {

using SystemSoundID = std::uint32_t;
using OSStatus = std::int32_t;

inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;
inline constexpr OSStatus kAudioServicesNoError = 0;
// A file that does not load as sound.
inline constexpr OSStatus kAudioServicesUnsupportedPropertyError = 0x7074793f; // 'pty?'
inline constexpr OSStatus kAudioServicesBadSpecifierSizeError = 0x73697a3f; // 'siz?'
inline constexpr double kSystemSoundMaxSeconds = 30;

// Decodes the file (a path or a file URL) into a new id written to *outID; a file that does not
// load, or lasts too long, answers an error and leaves *outID as it was.
OSStatus AudioServicesCreateSystemSoundID(std::string const& fileURL, SystemSoundID* outID);
// Vibrates for kSystemSoundID_Vibrate, plays the id's sound from now otherwise; an unknown id
// does nothing.
void AudioServicesPlaySystemSound(SystemSoundID soundID);
OSStatus AudioServicesDisposeSystemSoundID(SystemSoundID soundID);

namespace system_sounds {

// Test face.
int vibrations();
// The ids played (vibration excluded), in order.
std::vector<SystemSoundID> played();
// Ids made and not disposed.
std::size_t loaded();
void reset();

}

}
