// System sounds: made from a file, played into the audio output, disposed; the vibration id.

#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/system_sound_services.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

using namespace avfoundation;

// Resets the shared sound registry and the shared output device in the constructor, and resets the
// registry again in the destructor. Without this, counts such as played(), loaded() and
// vibrations(), and the recorded samples, would leak from one test into the next.
class SystemSound : public testsupport::MainLoopFixture {
protected:
    SystemSound()
    {
        system_sounds::reset();
        AudioOutputDevice::shared().reset();
    }
    ~SystemSound() override { system_sounds::reset(); }

    // Always writes to the same name, beep.wav, so a second call overwrites the first tone. A
    // failed write is recorded as a test failure, but the path is still returned.
    std::filesystem::path tone(double seconds)
    {
        auto const path = folder.path() / "beep.wav";
        EXPECT_TRUE(testsupport::writeWavTone(path, { .seconds = seconds }));
        return path;
    }

    // Counts interleaved samples whose magnitude is above 100 and divides by kChannels to get
    // frames. For example, 0.2 s of tone on every channel gives about 0.2 × kSampleRate frames.
    static std::size_t audibleFrames()
    {
        auto const& samples = AudioOutputDevice::shared().samples();
        return static_cast<std::size_t>(std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 100; }))
            / AudioOutputDevice::kChannels;
    }

    testsupport::ScratchFolder folder;
};

TEST_F(SystemSound, aLoadedFilePlaysIntoTheOutputFromNow)
{
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID("file://" + tone(0.2).string(), &id), kAudioServicesNoError);
    EXPECT_GT(id, kSystemSoundID_Vibrate);
    // The clock moves 0.5 s before playing. The first nonzero sample is then expected at about 0.5
    // s, so the output holds silence up to the moment of the play call.
    loop.advance(0.5);
    AudioServicesPlaySystemSound(id);
    auto const& samples = AudioOutputDevice::shared().samples();
    // Expects at least 0.7 s of frames: 0.5 s of silence followed by the 0.2 s tone.
    ASSERT_GE(samples.size(), static_cast<std::size_t>(0.7 * AudioOutputDevice::kSampleRate) * AudioOutputDevice::kChannels);
    auto const firstSound = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) - samples.begin();
    EXPECT_NEAR(static_cast<double>(firstSound) / AudioOutputDevice::kChannels / AudioOutputDevice::kSampleRate, 0.5, 0.01);
    EXPECT_NEAR(static_cast<double>(audibleFrames()) / AudioOutputDevice::kSampleRate, 0.2, 0.02);
    EXPECT_EQ(system_sounds::played(), std::vector<SystemSoundID> { id });
    EXPECT_EQ(system_sounds::vibrations(), 0);
}

TEST_F(SystemSound, vibrationIsCountedAndSoundsNothing)
{
    // Playing the vibration id twice counts two vibrations. It records no played id and writes no
    // audible frame.
    AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
    AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
    EXPECT_EQ(system_sounds::vibrations(), 2);
    EXPECT_TRUE(system_sounds::played().empty());
    EXPECT_EQ(audibleFrames(), 0u);
}

TEST_F(SystemSound, aFileThatDoesNotLoadFailsAndLeavesTheIdAlone)
{
    std::ofstream(folder.path() / "noise.caf") << "not a sound";
    for (auto const& path : { folder.path() / "missing.caf", folder.path() / "noise.caf" }) {
        // The id starts at 77 so the test can show that a failed load leaves it unchanged.
        SystemSoundID id = 77;
        EXPECT_NE(AudioServicesCreateSystemSoundID(path.string(), &id), kAudioServicesNoError) << path;
        EXPECT_EQ(id, 77u);
    }
    EXPECT_EQ(system_sounds::loaded(), 0u);
}

TEST_F(SystemSound, aDisposedOrUnknownIdPlaysNothing)
{
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(tone(0.1).string(), &id), kAudioServicesNoError);
    EXPECT_EQ(system_sounds::loaded(), 1u);
    AudioServicesDisposeSystemSoundID(id);
    EXPECT_EQ(system_sounds::loaded(), 0u);
    AudioServicesPlaySystemSound(id);
    // 12345 was never created. Like the disposed id, it leaves both played() and the output empty.
    AudioServicesPlaySystemSound(12345);
    EXPECT_TRUE(system_sounds::played().empty());
    EXPECT_EQ(audibleFrames(), 0u);
}

// The scan views' hit sound, as the build makes it: two short beeps, about a fifth of a second.
TEST_F(SystemSound, theBuiltScanSoundLoadsAndPlays)
{
    SystemSoundID id = 0;
    // VX_SCAN_SOUND_DIR comes from the build and gives the folder of the built sound.
    ASSERT_EQ(AudioServicesCreateSystemSoundID(std::string(VX_SCAN_SOUND_DIR) + "/beep-beep.caf", &id), kAudioServicesNoError);
    AudioServicesPlaySystemSound(id);
    double const heard = static_cast<double>(audibleFrames()) / AudioOutputDevice::kSampleRate;
    EXPECT_GT(heard, 0.1);
    EXPECT_LT(heard, 0.2);
}

}
