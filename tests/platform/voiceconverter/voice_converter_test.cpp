#include "platform/audiofile/wav_file.h"
#include "tests/support/scratch_folder.h"
#include "platform/voiceconverter/voice_converter.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(VoiceConverter, AToneGoesToAmrAndBackAsEightKilohertzMono)
{
    testsupport::ScratchFolder folder;
    auto const amr = folder.path() / "tone.amr";
    ASSERT_TRUE(testsupport::writeAmrTone(amr, 1));
    auto const wav = folder.path() / "back.wav";
    ASSERT_TRUE(VoiceConverter::amrToWav(amr.string(), wav.string()));
    auto sound = audiofile::readWavFile(wav);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate, 8000);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->samples.size(), 8000u);
    std::span<std::int16_t const> middle(sound->samples.data() + 2000, 4000);
    EXPECT_NEAR(testsupport::dominantFrequency(middle, 8000, 1), 440, 10);
}

TEST(VoiceConverter, BrokenAmrFilesLeaveNothing)
{
    testsupport::ScratchFolder folder;
    auto const wav = folder.path() / "out.wav";
    struct Row {
        char const* name;
        std::string bytes;
    };
    for (auto const& row : { Row { "no header", "RIFF...." }, Row { "reserved frame", std::string("#!AMR\n\x48", 7) },
             Row { "cut short", std::string("#!AMR\n\x3c\x01\x02", 9) }, Row { "no frame", "#!AMR\n" } }) {
        auto const amr = folder.path() / "in.amr";
        std::ofstream(amr, std::ios::binary) << row.bytes;
        EXPECT_FALSE(VoiceConverter::amrToWav(amr.string(), wav.string())) << row.name;
        EXPECT_FALSE(std::filesystem::exists(wav)) << row.name;
    }
    EXPECT_FALSE(VoiceConverter::amrToWav((folder.path() / "none.amr").string(), wav.string()));
}

}
