/*
 * Records through RecordFixture and checks each output format by decoding the file it answers
 * with. Each check covers the codec, sample rate, channel count and length against the time
 * recorded, and that the test tone is present. The MP3 test reads raw bytes to show the file
 * starts with an MPEG frame and carries a Xing/Info and LAME tag near the front. AMR is always
 * written at 8000 Hz mono, whatever the options ask for. A broken AMR conversion answers an error
 * and leaves no files. A paused stretch is left out of the file.
 */
#include "tests/media/capture/record/record_fixture.h"

#include "tests/support/held_background_work.h"

#include <algorithm>
#include <cmath>

namespace recordtest {
namespace {

using Formats = RecordFixture;

bool contains(std::vector<std::uint8_t> const& bytes, std::string_view text, std::size_t within)
{
    // Only the first `within` bytes are searched; std::min clamps a limit past the end to the
    // whole buffer, and a miss makes std::search return `end`.
    auto const end = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(within, bytes.size()));
    return std::search(bytes.begin(), end, text.begin(), text.end()) != end;
}

// The best signal-to-noise ratio of `decoded` against the tone over lags a codec may add.
double signalToNoise(testsupport::DecodedSound const& decoded, double frequency)
{
    // The reference is two seconds of the tone, read as one channel at the decoded rate, so it
    // lines up with samples of a mono decode.
    std::vector<std::int16_t> tone(static_cast<std::size_t>(decoded.sampleRate) * 2);
    avfoundation::toneInput(frequency)->open(decoded.sampleRate, 1)->read(tone);
    double best = -100;
    // Each lag from 0 to 399 samples is tried, and the best ratio is kept, because a codec may
    // delay the sound.
    for (std::size_t lag = 0; lag < 400; ++lag) {
        double signal = 0, noise = 0;
        // Only samples 2000 to 9999 are compared; at 8000 Hz that is 0.25 s to 1.25 s, clear of
        // the start. The loop also stops early if the decode is too short for the current lag.
        for (std::size_t i = 2000; i < 10000 && i + lag < decoded.samples.size(); ++i) {
            double const expected = tone[i];
            double const error = decoded.samples[i + lag] - expected;
            signal += expected * expected;
            noise += error * error;
        }
        // A lag with zero noise, or no samples compared at all, is skipped to avoid dividing by
        // zero; if every lag is skipped, the result stays -100. 10 dB means the signal power is
        // ten times the error power.
        if (noise > 0)
            best = std::max(best, 10 * std::log10(signal / noise));
    }
    return best;
}

TEST_F(Formats, EachFormatDecodesBackToTheToneForTheTimeRecorded)
{
    struct Row {
        Value options;
        char const* extension;
        char const* codec;
        int rate;
        int channels;
        // Frames an encoder may add before and after the sound.
        int slack;
    };
    // The slack widens only the upper bound on length. For aac, 2 s + 2048/44100 is about 2.046 s,
    // while the lower bound is 2 s less one frame.
    std::vector<Row> const rows {
        { Value::dictionary({ { "format", "wav" } }), ".wav", "pcm_s16le", 8000, 1, 0 },
        { Value::dictionary({ { "format", "aac" }, { "samplerate", 44100 }, { "channels", "stereo" } }), ".aac", "aac", 44100, 2, 2048 },
        { Value::dictionary({ { "format", "mp3" }, { "samplerate", 44100 }, { "channels", "stereo" } }), ".mp3", "mp3float", 44100, 2, 1152 },
        { Value::dictionary({ { "format", "mp3" } }), ".mp3", "mp3float", 8000, 1, 1152 },
        { Value::dictionary({ { "format", "amr" } }), ".amr", "amrnb", 8000, 1, 160 },
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& row = rows[i];
        SCOPED_TRACE(foundation::writeJson(row.options));
        // A distinct id and callback per row keeps one row's answer from being read as another's.
        auto const id = "r" + std::to_string(i);
        auto answered = recordFor(2, row.options, id, id + ".cb");
        ASSERT_TRUE(answered);
        ASSERT_EQ(answered->status(), 1) << answered->json;
        auto const scriptPath = answered->message().asString();
        EXPECT_TRUE(scriptPath.starts_with("_doc/Recorder_")) << scriptPath;
        EXPECT_EQ(std::filesystem::path(scriptPath).extension(), row.extension);
        auto sound = decoded(scriptPath);
        ASSERT_TRUE(sound) << sound.error().description();
        EXPECT_EQ(sound->codec, row.codec);
        EXPECT_EQ(sound->sampleRate, row.rate);
        EXPECT_EQ(sound->channels, row.channels);
        EXPECT_GE(sound->seconds(), 2.0 - 1.0 / row.rate);
        EXPECT_LE(sound->seconds(), 2.0 + static_cast<double>(row.slack) / row.rate);
        // Only the middle second is measured, away from encoder edges. The tone must be strong at
        // kTone and weak at half again that frequency.
        auto const middle = testsupport::between(*sound, 0.5, 1.5);
        EXPECT_GT(testsupport::tonePower(middle, sound->sampleRate, sound->channels, kTone), 0.7);
        EXPECT_LT(testsupport::tonePower(middle, sound->sampleRate, sound->channels, kTone * 1.5), 0.05);
        // After each row, no intermediate file and no recorder may be left behind.
        EXPECT_TRUE(intermediates().empty());
        EXPECT_EQ(plugin()->recorderCount(), 0u);
    }
}

TEST_F(Formats, AnMp3HoldsOnlyEncodedSoundAndALameTag)
{
    auto answered = recordFor(1, Value::dictionary({ { "format", "mp3" }, { "samplerate", 22050 } }));
    ASSERT_TRUE(answered && answered->status() == 1);
    auto const bytes = bytesOf(fileOf(answered->message().asString()));
    ASSERT_GT(bytes.size(), 4u);
    // An MPEG audio frame from the first byte, no CAF header.
    EXPECT_EQ(bytes[0], 0xFF);
    // 0xFF followed by the top three bits set in the next byte is the MPEG audio frame sync, so
    // the file opens directly with audio.
    EXPECT_EQ(bytes[1] & 0xE0, 0xE0);
    EXPECT_FALSE(contains(bytes, "caff", bytes.size()));
    EXPECT_FALSE(contains(bytes, "desc", bytes.size()));
    // The tag frame written after the end, at the front.
    EXPECT_TRUE(contains(bytes, "Xing", 200) || contains(bytes, "Info", 200));
    EXPECT_TRUE(contains(bytes, "LAME", 400));
}

TEST_F(Formats, AmrIsRecordedAt8000HzMonoWhateverIsAskedAndDecodesCleanly)
{
    // The upper-case "AMR" and the request for 44100 Hz stereo must both still give 8000 Hz mono.
    for (auto const& options : { Value::dictionary({ { "format", "AMR" } }),
             Value::dictionary({ { "format", "amr" }, { "samplerate", 44100 }, { "channels", "stereo" } }) }) {
        SCOPED_TRACE(foundation::writeJson(options));
        app.recorder().clear();
        record("a", "cb", options);
        auto const* entry = plugin()->recording("a");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->sampleRate, 8000);
        EXPECT_EQ(entry->channels, 1);
        // The AMR recording is first captured into the runtime temporary folder, and it is
        // converted only after the stop.
        EXPECT_EQ(entry->recording.parent_path(), JTPathUtil::runtimeTmpPath());
        loop.advance(2);
        stop("a");
        auto answered = answer("cb");
        ASSERT_TRUE(answered && answered->status() == 1);
        auto const path = fileOf(answered->message().asString());
        auto const bytes = bytesOf(path);
        // "#!AMR\n" is the AMR file magic header, so the target holds converted AMR and not the
        // captured source.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "#!AMR\n");
        auto sound = testsupport::decodeSound(path);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->codec, "amrnb");
        EXPECT_NEAR(sound->seconds(), 2.0, 0.02);
        // signalToNoise searches over lags because the AMR codec delays the sound. Above 10 dB
        // means the tone came through the conversion clearly.
        EXPECT_GT(signalToNoise(*sound, kTone), 10.0);
        EXPECT_TRUE(intermediates().empty());
    }
}

TEST_F(Formats, AFailedAmrConversionAnswersAnError)
{
    record("a", "cb", Value::dictionary({ { "format", "amr" } }));
    loop.advance(1);
    auto const wav = plugin()->recording("a")->recording;
    {
        // While `held` lives, the conversion queued by stop cannot run, so cutting the recording
        // to 10 bytes is done before the conversion reads it.
        testsupport::HeldBackgroundWork held;
        stop("a");
        std::filesystem::resize_file(wav, 10);
    }
    auto answered = answer("cb");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status(), 2);
    EXPECT_EQ(answered->message()["code"], Value(1));
    // The failure leaves no document and no intermediate file behind.
    EXPECT_TRUE(documents().empty());
    EXPECT_TRUE(intermediates().empty());
}

TEST_F(Formats, APausedRecordingLeavesThePauseOut)
{
    record("p", "cb", Value::dictionary({ { "format", "wav" } }));
    loop.advance(0.5);
    recorder("pause", Value::array({ "p" }));
    // The 3 s spent paused after 0.5 s of recording must not appear, so the decoded length is
    // exactly 0.5 s.
    loop.advance(3);
    stop("p");
    auto answered = answer("cb");
    ASSERT_TRUE(answered && answered->status() == 1);
    auto sound = decoded(answered->message().asString());
    ASSERT_TRUE(sound);
    EXPECT_DOUBLE_EQ(sound->seconds(), 0.5);
}

}
}
