#include "platform/audiofile/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(WavWriter, WritesTheSamplesAsTheyComeAndTheSizesLast)
{
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    out << "before";
    audiofile::WavWriter writer(out, 8000, 2);
    std::vector<std::int16_t> const first { 1, -2, 3, -4 }, second { 32767, -32768 };
    ASSERT_TRUE(writer.append(first));
    ASSERT_TRUE(writer.append(second));
    ASSERT_TRUE(writer.finish());

    std::string const written = out.str();
    ASSERT_TRUE(written.starts_with("before"));
    auto const wav = std::span(reinterpret_cast<std::uint8_t const*>(written.data()) + 6, written.size() - 6);
    auto const whole = audiofile::wavFile(std::vector<std::int16_t> { 1, -2, 3, -4, 32767, -32768 }, 8000, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(wav.begin(), wav.end()), whole);
}

// Nothing kept: a count of what would have been written, where the writer may seek.
class CountingBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(char const*, std::streamsize count) override
    {
        m_at += count;
        return count;
    }
    pos_type seekoff(off_type offset, std::ios::seekdir direction, std::ios::openmode) override
    {
        m_at = direction == std::ios::beg ? offset : m_at + offset;
        return m_at;
    }
    pos_type seekpos(pos_type position, std::ios::openmode) override { return m_at = position; }

private:
    off_type m_at { 0 };
};

// The sizes are 32 bits: sound past 4 GiB less the header is refused, never wrapped around.
TEST(WavWriter, RefusesSoundPastWhatItsSizesCanSay)
{
    CountingBuffer counted;
    std::ostream out(&counted);
    audiofile::WavWriter writer(out, 8000, 1);
    std::vector<std::int16_t> const mebibyte(std::size_t { 1 } << 19);
    for (int i = 0; i < 4095; ++i)
        ASSERT_TRUE(writer.append(mebibyte)) << i;
    // The RIFF size counts 36 bytes of the header besides the data: 2^32 - 1 - 36 bytes fit.
    std::size_t const rest = (0xFFFFFFFFu - 36 - (std::uint64_t { 4095 } << 20)) / 2;
    EXPECT_TRUE(writer.append(std::vector<std::int16_t>(rest)));
    EXPECT_FALSE(writer.append(std::vector<std::int16_t>(1)));
    EXPECT_FALSE(writer.append(std::vector<std::int16_t>())) << "nothing more after a refusal";
    EXPECT_FALSE(writer.finish());
}

}

namespace {

// A data chunk of no whole sample (empty, or one byte) reads as no samples.
TEST(WavReader, ADataChunkOfNoWholeSampleReadsAsSilence)
{
    auto file = audiofile::wavFile({}, 8000, 1);
    auto empty = audiofile::parseWav(file);
    ASSERT_TRUE(empty) << empty.error().description();
    EXPECT_EQ(empty->sampleRate, 8000);
    EXPECT_TRUE(empty->samples.empty());

    // The data chunk's size field stands last in the 44-byte header.
    file[40] = 1;
    file.push_back(0x7f);
    auto oneByte = audiofile::parseWav(file);
    ASSERT_TRUE(oneByte) << oneByte.error().description();
    EXPECT_TRUE(oneByte->samples.empty());
}

// A rate as large as a file may give (read, then written again) fills the byte rate's field
// without overflowing on the way.
TEST(WavReader, ALargeRateReadIsWrittenAgain)
{
    std::vector<std::int16_t> const samples { 1, 2, 3, 4 };
    auto sound = audiofile::parseWav(audiofile::wavFile(samples, 1'082'138'430, 2));
    ASSERT_TRUE(sound) << sound.error().description();
    EXPECT_EQ(sound->sampleRate, 1'082'138'430);
    auto again = audiofile::parseWav(audiofile::wavFile(sound->samples, sound->sampleRate, sound->channels));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, samples);
}

// Interleaved samples come in whole frames, so every channel of a frame is there.
TEST(WavReader, AFrameTheDataChunkCutsShortIsLeftOut)
{
    std::vector<std::int16_t> const samples { 1, 2, 3, 4, 5, 6, 7 };
    auto sound = audiofile::parseWav(audiofile::wavFile(samples, 8000, 3));
    ASSERT_TRUE(sound) << sound.error().description();
    EXPECT_EQ(sound->samples, (std::vector<std::int16_t> { 1, 2, 3, 4, 5, 6 }));
}

}
