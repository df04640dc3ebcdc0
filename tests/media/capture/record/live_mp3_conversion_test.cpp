/*
 * Drives LiveMp3Conversion directly on a CAF file written by the fixture, with no recorder
 * involved. Each row marks the recording as ended, runs the conversion and checks that it is
 * finished. The source recording must be gone on every path, and the MP3 target may exist only
 * when the run succeeded. On success, the target must decode to the recorded second.
 */
#include "media/capture/record/live_mp3_conversion.h"
#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/recording_file.h"
#include "tests/support/decoded_sound.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

using Container = avfoundation::RecordingFormat::Container;

class LiveMp3Loop : public testsupport::MainLoopFixture {
protected:
    // Writes `seconds` of a 440 Hz tone as interleaved samples to recording.caf in the scratch
    // folder. For example, 1 s at 44100 Hz stereo is 88200 samples. EXPECT rather than ASSERT lets
    // a write failure still return the path.
    std::filesystem::path caf(double seconds, int rate, int channels)
    {
        auto const path = folder.path() / "recording.caf";
        auto file = avfoundation::RecordingFile::create(path, { Container::Caf, rate, channels });
        EXPECT_TRUE(file);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels));
        avfoundation::toneInput(440)->open(rate, channels)->read(samples);
        EXPECT_TRUE((*file)->append(samples));
        EXPECT_TRUE((*file)->finish());
        return path;
    }

    testsupport::ScratchFolder folder;
};

TEST_F(LiveMp3Loop, EveryWayOutDeletesTheRecordingAndLeavesNoHalfWrittenTarget)
{
    struct Row {
        char const* name;
        bool recordingExists;
        std::filesystem::path target;
        int rate;
        int channels;
        bool succeeds;
    };
    std::vector<Row> const rows {
        { "a whole recording", true, "out.mp3", 44100, 2, true },
        { "no recording to read", false, "out.mp3", 44100, 2, false },
        { "a target that cannot be made", true, "missing/folder/out.mp3", 44100, 2, false },
        { "a format the encoder refuses", true, "out.mp3", 44100, 9, false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row writes the recording again at the same path, because each conversion deletes
        // it.
        auto const recording = caf(1, 44100, 2);
        if (!row.recordingExists)
            std::filesystem::remove(recording);
        auto const target = folder.path() / row.target;
        LiveMp3Conversion conversion({ recording, target, row.rate, row.channels });
        // The recording is marked as ended before run() is called, so the single run() call must
        // reach a finished state.
        conversion.recordingEnded();
        auto const outcome = conversion.run();
        // `failure` is an optional message, and it is empty exactly when the conversion succeeded;
        // the message is printed when the two disagree.
        EXPECT_EQ(!outcome.failure, row.succeeds) << outcome.failure.value_or("");
        EXPECT_TRUE(conversion.isFinished());
        EXPECT_FALSE(std::filesystem::exists(recording));
        EXPECT_EQ(std::filesystem::exists(target), row.succeeds);
        if (row.succeeds) {
            auto sound = testsupport::decodeSound(target);
            ASSERT_TRUE(sound);
            // 1152 frames of slack is about 26 ms at 44100 Hz.
            EXPECT_NEAR(sound->seconds(), 1.0, 1152.0 / 44100);
        }
    }
}

}
