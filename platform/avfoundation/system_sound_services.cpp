/*
 * Keeps one table of system sounds for the whole process, all of it behind a single mutex. Making
 * an id decodes the file at the output device's rate and channel count before locking, then stores
 * the samples under the next free id. Playing an id mixes its samples into the shared output
 * device at the main loop's current time, and disposing of an id removes its entry. The functions
 * under system_sounds read the counts kept for tests, and reset empties everything and starts ids
 * again at 4097.
 */
#include "platform/avfoundation/system_sound_services.h"

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/sound_file_decoding.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/test_records.h"

#include <map>
#include <mutex>
#include <span>

namespace avfoundation {

namespace {

constexpr char kFileScheme[] = "file://";

struct SystemSounds {
    std::mutex lock;
    // Ids below 4096 are the system's own.
    SystemSoundID next { 4097 };
    // The decoded samples of each id, interleaved in the output device's format.
    std::map<SystemSoundID, std::vector<std::int16_t>> sounds;
    // Filled only while tests keep records.
    std::vector<SystemSoundID> played;
    int vibrations { 0 };
};

// Never destroyed: sounds may be given back while the process ends.
SystemSounds& systemSounds()
{
    // Allocated once and never deleted, so no destructor runs at exit.
    static SystemSounds* const sounds = new SystemSounds;
    return *sounds;
}

std::string pathOf(std::string const& fileURL)
{
    if (fileURL.starts_with(kFileScheme))
        return fileURL.substr(sizeof(kFileScheme) - 1);
    return fileURL;
}

}

OSStatus AudioServicesCreateSystemSoundID(std::string const& fileURL, SystemSoundID* outID)
{
    // A null outID is refused before anything is decoded.
    if (!outID)
        return kAudioServicesBadSpecifierSizeError;
    // Decoding happens before the lock is taken, so a long decode does not hold up other calls.
    auto decoded = decodeSoundFile(pathOf(fileURL), AudioOutputDevice::kSampleRate, AudioOutputDevice::kChannels, kSystemSoundMaxSeconds);
    // A file that decodes to no samples is refused like one that fails to decode.
    if (!decoded || decoded->empty())
        return kAudioServicesUnsupportedPropertyError;
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    // Ids count up from 4097 and a disposed id is not handed out again until reset.
    SystemSoundID const id = sounds.next++;
    sounds.sounds.emplace(id, std::move(*decoded));
    *outID = id;
    return kAudioServicesNoError;
}

void AudioServicesPlaySystemSound(SystemSoundID soundID)
{
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    // Vibration is checked before the table lookup and is never added to played.
    if (soundID == kSystemSoundID_Vibrate) {
        ++sounds.vibrations;
        return;
    }
    auto const found = sounds.sounds.find(soundID);
    if (found == sounds.sounds.end())
        return;
    // Only ids that exist are recorded.
    if (foundation::keepsTestRecords())
        sounds.played.push_back(soundID);
    // Mixes at full volume (1.0) from the main loop's current time, while the lock is still held.
    AudioOutputDevice::shared().mix(dispatch::MainLoop::main().now(), std::span<std::int16_t const>(found->second), 1.0f);
}

OSStatus AudioServicesDisposeSystemSoundID(SystemSoundID soundID)
{
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    // Erasing an unknown id changes nothing and still answers kAudioServicesNoError.
    sounds.sounds.erase(soundID);
    return kAudioServicesNoError;
}

namespace system_sounds {

int vibrations()
{
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    return sounds.vibrations;
}

std::vector<SystemSoundID> played()
{
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    // Returns a copy taken under the lock.
    return sounds.played;
}

std::size_t loaded()
{
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    return sounds.sounds.size();
}

void reset()
{
    auto& sounds = systemSounds();
    std::lock_guard guard(sounds.lock);
    sounds.next = 4097;
    sounds.sounds.clear();
    sounds.played.clear();
    sounds.vibrations = 0;
}

}

}
