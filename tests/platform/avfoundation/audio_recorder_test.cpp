/*
 * Tests AVAudioRecorder against a simulated input device and audio session, driving time with the
 * fixture's loop. The fixture installs a 440 Hz tone source and leaves the session granted, in the
 * Record category and active. Recordings are made in a scratch folder and decoded back to check
 * codec, rate, channels, length and tone. Further cases cover the CAF byte layout, settings that
 * fail creation, the session states record() needs, and pausing and stopping. Two cases test the
 * inputs alone: the tone source read in odd-sized pieces, and a file source that goes silent after
 * its end.
 */
#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/av_audio_recorder.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_audio_settings.h"
#include "platform/avfoundation/av_error.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "tests/support/decoded_sound.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

namespace {

using namespace avfoundation;
using foundation::Value;

std::vector<std::uint8_t> bytesOf(std::filesystem::path const& path)
{
    // Binary mode, so the bytes come back exactly as stored.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class AudioRecorder : public testsupport::FreshProcessFixture {
protected:
    // Classes are registered before the device and session are used. This state is the one the
    // "granted" row below records in without change.
    AudioRecorder()
    {
        registerAVFoundationClasses();
        AudioInputDevice::shared().setSource(toneInput(440));
        session->setRecordPermission(AVAudioSessionRecordPermissionGranted);
        session->setCategory(AVAudioSessionCategoryRecord);
        session->setActive(true);
    }

    Ref<AVAudioRecorder> recorder(std::string const& name, Value settings, foundation::Error* error = nullptr)
    {
        return AVAudioRecorder::initWithURL(folder.path() / name, settings, error);
    }
    static Value settings(double rate, int channels, Value::Dictionary more = {})
    {
        // rate is a double, so fractional rates such as 8000.5 can be passed. more carries the
        // format-specific keys.
        more.set(AVSampleRateKey, rate);
        more.set(AVNumberOfChannelsKey, channels);
        return Value(std::move(more));
    }

    // Taken at construction. A test that resets the shared session fetches its own.
    Ref<AVAudioSession> session = AVAudioSession::sharedInstance();
    testsupport::ScratchFolder folder;
};

TEST_F(AudioRecorder, EachFormatGrowsWhileRecordingAndDecodesToTheToneForTheTimeRecorded)
{
    // slack lets AAC run long, e.g. 2048 frames at 44100 Hz allows up to 1 + 2048/44100, about
    // 1.046 s.
    struct Row {
        char const* name;
        Value::Dictionary format;
        double rate;
        int channels;
        char const* codec;
        // Frames an encoder may add before and after the sound.
        int slack;
    };
    // Without AVFormatIDKey the extension chooses the codec: .wav gives PCM and .m4a gives AAC.
    std::vector<Row> const rows {
        { "a.wav", {}, 8000, 1, "pcm_s16le", 0 },
        { "b.wav", { { AVFormatIDKey, kAudioFormatLinearPCM } }, 44100, 2, "pcm_s16le", 0 },
        { "c.caf", { { AVFormatIDKey, kAudioFormatLinearPCM }, { AVLinearPCMBitDepthKey, 16 }, { AVLinearPCMIsFloatKey, false } }, 22050, 1,
            "pcm_s16le", 0 },
        { "d.aac", { { AVFormatIDKey, kAudioFormatMPEG4AAC }, { AVEncoderAudioQualityKey, AVAudioQualityHigh } }, 44100, 2, "aac", 2048 },
        { "e.m4a", {}, 16000, 1, "aac", 2048 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        foundation::Error error;
        auto made = recorder(row.name, settings(row.rate, row.channels, row.format), &error);
        ASSERT_TRUE(made) << error.description();
        ASSERT_TRUE(made->record());
        loop.advance(0.5);
        auto const halfway = std::filesystem::file_size(made->url());
        loop.advance(0.5);
        // The file must grow between the two half-seconds, so data is written during recording and
        // not only at stop.
        EXPECT_GT(std::filesystem::file_size(made->url()), halfway);
        if (made->format().isPcm()) {
            // A PCM file is readable while it grows.
            auto partial = testsupport::decodeSound(made->url());
            ASSERT_TRUE(partial) << partial.error().description();
            // Within one frame's time, e.g. 1/22050 s for the CAF row.
            EXPECT_NEAR(partial->seconds(), 1.0, 1.0 / row.rate);
        }
        made->stop();
        EXPECT_FALSE(made->isRecording());
        // After stop, currentTime still reports the full recorded second.
        EXPECT_DOUBLE_EQ(made->currentTime(), 1.0);

        auto sound = testsupport::decodeSound(made->url());
        ASSERT_TRUE(sound) << sound.error().description();
        EXPECT_EQ(sound->codec, row.codec);
        EXPECT_EQ(sound->sampleRate, row.rate);
        EXPECT_EQ(sound->channels, row.channels);
        // At most one frame short, and at most slack frames long.
        EXPECT_GE(sound->seconds(), 1.0 - 1.0 / row.rate);
        EXPECT_LE(sound->seconds(), 1.0 + row.slack / row.rate);
        // The middle half avoids edge effects. The 440 Hz power must dominate and a 660 Hz check
        // must stay near zero.
        auto const middle = testsupport::between(*sound, 0.25, 0.75);
        EXPECT_GT(testsupport::tonePower(middle, sound->sampleRate, sound->channels, 440), 0.8);
        EXPECT_LT(testsupport::tonePower(middle, sound->sampleRate, sound->channels, 660), 0.05);
    }
}

TEST_F(AudioRecorder, ALinearPcmCafKeepsItsSamplesFromByte4096)
{
    // 0.25 s at 8000 Hz mono is 2000 frames of 2 bytes, so 4000 bytes follow kCafPayloadOffset.
    auto made = recorder("r.caf", settings(8000, 1));
    ASSERT_TRUE(made && made->record());
    loop.advance(0.25);
    made->stop();
    auto const bytes = bytesOf(made->url());
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kCafPayloadOffset) + 2000 * 2);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "caff");
    // In CAF the "data" type is followed by an 8-byte size and a 4-byte edit count, so it starts
    // 16 bytes before the samples.
    EXPECT_EQ(std::string(bytes.begin() + kCafPayloadOffset - 16, bytes.begin() + kCafPayloadOffset - 12), "data");
    std::vector<std::int16_t> expected(2000);
    // A fresh tone stream at the same rate and channels gives the samples the recorder should have
    // taken from its start.
    toneInput(440)->open(8000, 1)->read(expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Little-endian, low byte first: bytes 0x18, 0xD1 give 0xD118, which the int16_t cast
        // makes -12008.
        auto const sample = static_cast<std::int16_t>(bytes[kCafPayloadOffset + 2 * i] | bytes[kCafPayloadOffset + 2 * i + 1] << 8);
        ASSERT_EQ(sample, expected[i]) << i;
    }
}

// Each row breaks one requirement: missing settings or rate, rate too low or fractional, 3 or 0
// channels, 24-bit, float or big-endian PCM, a codec that does not match the extension, an
// unrecognised format id, an AAC rate or quality it refuses, or an unknown extension.
TEST_F(AudioRecorder, SettingsItCannotRecordFailTheCreation)
{
    struct Row {
        char const* name;
        Value settings;
    };
    std::vector<Row> const rows {
        { "no-settings.wav", Value() },
        { "no-rate.wav", Value::dictionary({ { AVNumberOfChannelsKey, 1 } }) },
        { "low-rate.wav", settings(4000, 1) },
        { "fraction.wav", settings(8000.5, 1) },
        { "three.wav", settings(8000, 3) },
        { "none.wav", settings(8000, 0) },
        { "depth.wav", settings(8000, 1, { { AVLinearPCMBitDepthKey, 24 } }) },
        { "float.caf", settings(8000, 1, { { AVLinearPCMIsFloatKey, true } }) },
        { "big.caf", settings(8000, 1, { { AVLinearPCMIsBigEndianKey, true } }) },
        { "aac-in.wav", settings(8000, 1, { { AVFormatIDKey, kAudioFormatMPEG4AAC } }) },
        { "pcm-in.aac", settings(8000, 1, { { AVFormatIDKey, kAudioFormatLinearPCM } }) },
        { "other.wav", settings(8000, 1, { { AVFormatIDKey, 0x2e6d7033 } }) },
        { "rate.aac", settings(9000, 1) },
        { "quality.aac", settings(8000, 1, { { AVEncoderAudioQualityKey, 200 } }) },
        { "unknown.ogg", settings(8000, 1) },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        foundation::Error error;
        EXPECT_FALSE(recorder(row.name, row.settings, &error));
        EXPECT_EQ(error.domain, NSOSStatusErrorDomain);
        EXPECT_EQ(error.code, kAudioFormatUnsupportedDataFormatError);
        // A failed creation leaves no file behind.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / row.name));
    }
}

TEST_F(AudioRecorder, RecordNeedsTheSessionActiveInARecordingCategoryWithPermission)
{
    struct Row {
        char const* name;
        std::function<void(AVAudioSession&)> change;
        bool records;
    };
    std::vector<Row> const rows {
        { "granted.wav", [](AVAudioSession&) { }, true },
        { "play-and-record.wav", [](AVAudioSession& s) { s.setCategory(AVAudioSessionCategoryPlayAndRecord); }, true },
        { "denied.wav", [](AVAudioSession& s) { s.setRecordPermission(AVAudioSessionRecordPermissionDenied); }, false },
        // Still being asked: the answer decides what the app keeps.
        { "undetermined.wav", [](AVAudioSession& s) { s.setRecordPermission(AVAudioSessionRecordPermissionUndetermined); }, true },
        { "playback.wav", [](AVAudioSession& s) { s.setCategory(AVAudioSessionCategoryPlayback); }, false },
        { "inactive.wav", [](AVAudioSession& s) { s.setActive(false); }, false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh shared session in the fixture's state, then applies one
        // change. An undetermined permission still records.
        AVAudioSession::resetSharedInstance();
        auto session = AVAudioSession::sharedInstance();
        session->setRecordPermission(AVAudioSessionRecordPermissionGranted);
        session->setCategory(AVAudioSessionCategoryRecord);
        session->setActive(true);
        row.change(*session);
        auto made = recorder(row.name, settings(8000, 1));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->record(), row.records);
        EXPECT_EQ(made->isRecording(), row.records);
        // The file only appears when record() succeeds, not when the recorder is created.
        EXPECT_EQ(std::filesystem::exists(made->url()), row.records);
        // Called whether or not recording started.
        made->stop();
    }
}

TEST_F(AudioRecorder, PausedTimeIsNotRecordedAndAStoppedRecorderStaysStopped)
{
    auto made = recorder("p.wav", settings(8000, 1));
    ASSERT_TRUE(made && made->record());
    loop.advance(0.5);
    made->pause();
    EXPECT_FALSE(made->isRecording());
    loop.advance(2);
    // 0.5 s at 8000 Hz is 4000 frames. The 2 s paused add none.
    EXPECT_EQ(made->framesRecorded(), 4000u);
    ASSERT_TRUE(made->record());
    loop.advance(0.25);
    made->stop();
    // After stop, record() refuses, so the extra second adds nothing.
    EXPECT_FALSE(made->record());
    loop.advance(1);
    auto sound = testsupport::decodeSound(made->url());
    ASSERT_TRUE(sound);
    // 4000 frames plus 0.25 s, which is 2000 more, gives 6000 mono samples.
    EXPECT_EQ(sound->samples.size(), 6000u);
}

// The tone is one period read round and round: reads of any size, across its ends, stay on the sine.
TEST(ToneInput, ReadsOfAnySizeStayOnTheSineAcrossItsPeriods)
{
    struct Row {
        int frequency;
        int rate;
        int channels;
    };
    for (auto const& row : { Row { 440, 44100, 2 }, Row { 441, 8000, 1 }, Row { 440, 48000, 1 } }) {
        SCOPED_TRACE(std::to_string(row.frequency) + " Hz at " + std::to_string(row.rate));
        auto stream = toneInput(row.frequency)->open(row.rate, row.channels);
        std::vector<std::int16_t> heard;
        // Sizes straddle the phase period: at 440 Hz and 44100 Hz the phase repeats every 44100/20
        // = 2205 frames, and at 441 Hz and 8000 Hz every 8000 frames.
        std::size_t const pieces[] = { 1, 441, 2204, 2205, 2206, 7999, 8001, 30000 };
        for (int round = 0; round < 4; ++round) {
            for (auto frames : pieces) {
                std::vector<std::int16_t> piece(frames * static_cast<std::size_t>(row.channels));
                stream->read(piece);
                heard.insert(heard.end(), piece.begin(), piece.end());
            }
        }
        for (std::size_t frame = 0; frame < heard.size() / static_cast<std::size_t>(row.channels); ++frame) {
            // frame times frequency is reduced modulo rate first, so the sine argument stays small
            // however many frames were read.
            double const phase = 2 * std::numbers::pi * static_cast<double>((frame * static_cast<std::size_t>(row.frequency)) % static_cast<std::size_t>(row.rate)) / row.rate;
            // Every channel of a frame carries the same sample, within rounding to int16_t.
            for (int channel = 0; channel < row.channels; ++channel)
                ASSERT_NEAR(heard[frame * static_cast<std::size_t>(row.channels) + static_cast<std::size_t>(channel)], 12000 * std::sin(phase), 0.5 + 1e-6) << frame;
        }
    }
}

TEST_F(AudioRecorder, AFileSourceIsHeardInTheRecordingsFormatThenSilence)
{
    auto const source = folder.path() / "source.wav";
    // 0.5 s of 300 Hz stereo at 44100 Hz, to be heard by a 16000 Hz mono recording.
    ASSERT_TRUE(testsupport::writeWavTone(source, { .seconds = 0.5, .sampleRate = 44100, .channels = 2, .frequency = [](int) { return 300.0; } }));
    auto input = fileInput(source);
    ASSERT_TRUE(input) << input.error().description();
    AudioInputDevice::shared().setSource(*input);
    auto made = recorder("f.wav", settings(16000, 1));
    ASSERT_TRUE(made && made->record());
    loop.advance(1);
    made->stop();
    auto sound = testsupport::decodeSound(made->url());
    ASSERT_TRUE(sound);
    EXPECT_GT(testsupport::tonePower(testsupport::between(*sound, 0.1, 0.4), 16000, 1, 300), 0.8);
    // Starts at 0.55 s, clear of the source's end at 0.5 s. Everything after must be exact zeros.
    auto const after = testsupport::between(*sound, 0.55, 1.0);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));

    // A path with no file gives no input.
    EXPECT_FALSE(fileInput(folder.path() / "missing.wav"));
}

}
