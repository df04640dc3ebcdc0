/*
 * Tests AMR-to-WAV conversion from three sides. A generated tone is converted to a WAV file and
 * read back for its rate, channel count, length and pitch. Malformed or missing AMR input must
 * fail and leave no output file. A stream conversion is watched through two stream buffers:
 * CountedReads reports how far its get pointer has moved, and WatchedWrites records each bulk
 * write's size together with that count. Together they let the test check that each frame's
 * samples go out before the next frame is read.
 */
#include "platform/audiofile/wav_file.h"
#include "tests/support/scratch_folder.h"
#include "platform/voiceconverter/voice_converter.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A source that tells how much of it has been read.
class CountedReads : public std::stringbuf {
public:
    explicit CountedReads(std::string bytes) : std::stringbuf(std::move(bytes), std::ios::in | std::ios::binary) { }
    // The distance from the buffer's start to its get pointer is the number of bytes the reader
    // has taken so far.
    std::size_t consumed() const { return static_cast<std::size_t>(gptr() - eback()); }
};

// A target that notes each write's size and how much of the source had been read by then.
class WatchedWrites : public std::stringbuf {
public:
    struct Write {
        std::size_t bytes;
        std::size_t sourceRead;
    };
    explicit WatchedWrites(CountedReads const& source) : std::stringbuf(std::ios::out | std::ios::binary), m_source(source) { }
    std::vector<Write> writes;

protected:
    // Only bulk writes reach xsputn, so a single-character write that fits the put area is not
    // recorded.
    std::streamsize xsputn(char const* bytes, std::streamsize count) override
    {
        // The source's position is taken at the moment of the write, which ties each output block
        // to the frames consumed before it.
        writes.push_back({ static_cast<std::size_t>(count), m_source.consumed() });
        return std::stringbuf::xsputn(bytes, count);
    }

private:
    CountedReads const& m_source;
};

std::string fileBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return { std::istreambuf_iterator<char>(in), {} };
}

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
    // At 8000 Hz, 8000 mono samples are one second of sound.
    EXPECT_EQ(sound->samples.size(), 8000u);
    // Samples 2000 to 5999 skip the first and last quarter-second, so the pitch is measured away
    // from the tone's edges.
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
    // The rows are: input without the AMR magic, a frame header marked reserved, a frame whose
    // payload ends early, and a magic with no frame after it.
    for (auto const& row : { Row { "no header", "RIFF...." }, Row { "reserved frame", std::string("#!AMR\n\x48", 7) },
             Row { "cut short", std::string("#!AMR\n\x3c\x01\x02", 9) }, Row { "no frame", "#!AMR\n" } }) {
        auto const amr = folder.path() / "in.amr";
        std::ofstream(amr, std::ios::binary) << row.bytes;
        EXPECT_FALSE(VoiceConverter::amrToWav(amr.string(), wav.string())) << row.name;
        // After a failure the output path must not exist, so no partial WAV may be left behind.
        EXPECT_FALSE(std::filesystem::exists(wav)) << row.name;
    }
    // A source file that does not exist fails in the same way.
    EXPECT_FALSE(VoiceConverter::amrToWav((folder.path() / "none.amr").string(), wav.string()));
}

// However long the file, no more than one frame's samples wait to be written: each frame's
// 320 bytes go out before the next frame is read.
TEST(VoiceConverter, AmrFilesAreConvertedFrameByFrame)
{
    testsupport::ScratchFolder folder;
    ASSERT_TRUE(testsupport::writeAmrTone(folder.path() / "tone.amr", 2));
    struct Row {
        char const* name;
        std::string amr;
        std::size_t frameBytes;
    };
    // Frames of type 15 carry no sound and are one byte each; each still gives 160 samples.
    for (auto const& row : { Row { "12.2 kbit/s", fileBytes(folder.path() / "tone.amr"), 32 },
             Row { "one-byte frames", "#!AMR\n" + std::string(5000, '\x7c'), 1 } }) {
        SCOPED_TRACE(row.name);
        // Frames are counted in the bytes after the six-byte magic; for example, 5000 one-byte
        // frames give 5000 frames.
        std::size_t const frames = (row.amr.size() - 6) / row.frameBytes;
        CountedReads source(row.amr);
        WatchedWrites target(source);
        std::istream amr(&source);
        std::ostream wav(&target);
        ASSERT_TRUE(VoiceConverter::amrToWav(amr, wav));

        // The header, a write per frame, then the header again with its sizes.
        ASSERT_EQ(target.writes.size(), frames + 2);
        EXPECT_EQ(target.writes.front().bytes, 44u);
        for (std::size_t frame = 1; frame <= frames; ++frame) {
            // 320 bytes are 160 16-bit samples, one frame's output.
            EXPECT_EQ(target.writes[frame].bytes, 320u) << frame;
            // This proves exactly `frame` frames had been read when the frame's block was written;
            // for example, with 32-byte frames the third block sees 6 + 3 * 32 = 102 bytes read.
            EXPECT_EQ(target.writes[frame].sourceRead, 6 + frame * row.frameBytes) << frame;
        }
        EXPECT_EQ(target.writes.back().bytes, 44u);
        std::string const written = target.str();
        // Parses everything written as a WAV image, so the sizes in the rewritten header must
        // agree with the samples.
        auto sound = audiofile::parseWav(std::span(reinterpret_cast<std::uint8_t const*>(written.data()), written.size()));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->samples.size(), frames * 160);
    }
}

}
