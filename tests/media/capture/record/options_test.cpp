/*
 * Checks how record options pick the format, sample rate, channels and target path, and which
 * options are refused with a parameter error. Also checks that denied or refused microphone
 * permission keeps nothing. A missing or wrong recorder class answers a packaging error and shows
 * the "record" tip. The audio session switches to play-and-record on record and back to playback
 * on any stop.
 */
#include "tests/media/capture/record/record_fixture.h"

#include "platform/foundation/json.h"

namespace recordtest {
namespace {

using avfoundation::AVAudioSession;
using Options = RecordFixture;

TEST_F(Options, OptionsChooseTheFormatRateChannelsAndTarget)
{
    struct Row {
        Value options;
        // The target's script path as it starts and ends.
        std::string begins;
        std::string ends;
        int rate;
        int channels;
    };
    // Rows in order: no options gives 8000 Hz mono wav, and an array is ignored. The format is
    // matched without case, and an unknown format falls back to wav. A string or double sample
    // rate is accepted. A numeric channel count is ignored, and only "stereo" gives two channels.
    // A filename without extension gets the format's extension, and one ending in "/" is a folder
    // for a Recorder_ name.
    std::vector<Row> const rows {
        { Value(), "_doc/Recorder_", ".wav", 8000, 1 },
        { Value::array({ "mp3" }), "_doc/Recorder_", ".wav", 8000, 1 },
        { Value::dictionary({ { "format", "MP3" } }), "_doc/Recorder_", ".mp3", 8000, 1 },
        { Value::dictionary({ { "format", "ogg" } }), "_doc/Recorder_", ".wav", 8000, 1 },
        { Value::dictionary({ { "format", "Aac" }, { "samplerate", "16000" } }), "_doc/Recorder_", ".aac", 16000, 1 },
        { Value::dictionary({ { "channels", 2 } }), "_doc/Recorder_", ".wav", 8000, 1 },
        { Value::dictionary({ { "channels", "stereo" }, { "samplerate", 22050.0 } }), "_doc/Recorder_", ".wav", 22050, 2 },
        { Value::dictionary({ { "filename", "_doc/takes/first" }, { "format", "mp3" } }), "_doc/takes/first", ".mp3", 8000, 1 },
        { Value::dictionary({ { "filename", "_documents/" } }), "_documents/Recorder_", ".wav", 8000, 1 },
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& row = rows[i];
        SCOPED_TRACE(foundation::writeJson(row.options));
        auto const id = "o" + std::to_string(i);
        auto answered = recordFor(0.5, row.options, id, id + ".cb");
        ASSERT_TRUE(answered);
        ASSERT_EQ(answered->status(), 1) << answered->json;
        auto const scriptPath = answered->message().asString();
        EXPECT_TRUE(scriptPath.starts_with(row.begins)) << scriptPath;
        EXPECT_TRUE(scriptPath.ends_with(row.ends)) << scriptPath;
        auto sound = decoded(scriptPath);
        ASSERT_TRUE(sound) << sound.error().description();
        EXPECT_EQ(sound->sampleRate, row.rate);
        EXPECT_EQ(sound->channels, row.channels);
    }
}

TEST_F(Options, TargetsThatMayNotBeWrittenAndSettingsThatCannotRecordAnswerParameterError)
{
    // The refused options: a target under _www, a path that climbs out with "..", a non-numeric
    // rate, mp3 at 1000 Hz and aac at 11000 Hz.
    for (auto const& options : { Value::dictionary({ { "filename", "_www/take.wav" } }), Value::dictionary({ { "filename", "_doc/../../outside.wav" } }),
             Value::dictionary({ { "samplerate", "fast" } }), Value::dictionary({ { "samplerate", 1000 }, { "format", "mp3" } }),
             Value::dictionary({ { "samplerate", 11000 }, { "format", "aac" } }) }) {
        SCOPED_TRACE(foundation::writeJson(options));
        app.recorder().clear();
        record("r", "cb", options);
        auto answered = answer("cb");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->status(), 2);
        EXPECT_EQ(answered->message(), errorOf(1, "Parameter error"));
        EXPECT_EQ(plugin()->recorderCount(), 0u);
        EXPECT_TRUE(intermediates().empty());
    }
    // None of the refused targets may have been written.
    EXPECT_FALSE(std::filesystem::exists(www() / "take.wav"));
    EXPECT_TRUE(documents().empty());
}

TEST_F(Options, ARecordingAskingForPermissionKeepsNothingWhenRefused)
{
    using avfoundation::AVAudioSessionRecordPermission;
    struct Row {
        char const* name;
        AVAudioSessionRecordPermission permission;
        bool answer;
        bool records;
    };
    // A denied permission fails without asking. An undetermined one takes the scripted answer. A
    // granted one records whatever the answer would have been.
    std::vector<Row> const rows {
        { "denied", avfoundation::AVAudioSessionRecordPermissionDenied, true, false },
        { "refused when asked", avfoundation::AVAudioSessionRecordPermissionUndetermined, false, false },
        { "granted when asked", avfoundation::AVAudioSessionRecordPermissionUndetermined, true, true },
        { "granted", avfoundation::AVAudioSessionRecordPermissionGranted, false, true },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        app.recorder().clear();
        // Resetting the shared session gives each row a fresh permission state and a fresh list of
        // calls.
        AVAudioSession::resetSharedInstance();
        session()->setRecordPermission(row.permission);
        session()->setPermissionAnswer(row.answer);
        record("r", "cb", Value::dictionary({ { "format", "mp3" } }));
        if (!row.records) {
            auto answered = answer("cb");
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->message(), errorOf(2, "unauthorized"));
            EXPECT_EQ(plugin()->recorderCount(), 0u);
            EXPECT_TRUE(documents().empty());
            EXPECT_TRUE(intermediates().empty());
            continue;
        }
        EXPECT_EQ(plugin()->recorderCount(), 1u);
        loop.advance(0.5);
        stop("r");
        auto answered = answer("cb");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->status(), 1);
        auto sound = decoded(answered->message().asString());
        ASSERT_TRUE(sound);
        // The tolerance of 0.15 s allows for the permission step before recording starts.
        EXPECT_NEAR(sound->seconds(), 0.5, 0.15);
    }
}

TEST_F(Options, WithoutTheRecorderClassTheMissingModuleIsTippedAndAnswered)
{
    // A lookup that finds no class and one that finds a class that is not a recorder must give the
    // same error and the same single "record" tip.
    for (auto lookup : { TGAudio::ClassLookup([](std::string_view) { return nullptr; }),
             // A class of that name that is not a recorder.
             TGAudio::ClassLookup([](std::string_view) { return foundation::NSError::staticClass(); }) }) {
        app.recorder().clear();
        H5KUIUserTip::reset();
        TGAudio::setClassLookup(lookup);
        record("r", "cb");
        auto answered = answer("cb");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->message(),
            errorOf(1, "record module is not added when packaging, please refer to the packaging guide of the record module"));
        EXPECT_EQ(H5KUIUserTip::featuresNotFound(), std::vector<std::string> { "record" });
        EXPECT_TRUE(documents().empty());
    }
}

TEST_F(Options, ARecordingTakesTheSessionToPlayAndRecordAndAStopBackToPlayback)
{
    record("r", "cb");
    using Call = std::pair<std::string, std::string>;
    std::vector<Call> calls;
    for (auto const& call : session()->calls())
        calls.emplace_back(call.name, call.value);
    // The order matters: the session is deactivated, set to play-and-record with its option value,
    // then activated again.
    EXPECT_EQ(calls, (std::vector<Call> { { "setActive", "NO" }, { "setCategory", "AVAudioSessionCategoryPlayAndRecord 4" }, { "setActive", "YES" } }));
    stop("r");
    EXPECT_EQ(session()->category(), avfoundation::AVAudioSessionCategoryPlayback);
    ASSERT_TRUE(answer("cb"));

    // A stop of an id without a recording answers nothing but still sets playback.
    session()->setCategory(avfoundation::AVAudioSessionCategoryAmbient);
    app.recorder().clear();
    stop("nothing");
    // A stop with no id at all must also answer nothing.
    recorder("stop", Value::array({}));
    app.runUntilIdle();
    EXPECT_TRUE(app.recorder().results().empty());
    EXPECT_EQ(session()->category(), avfoundation::AVAudioSessionCategoryPlayback);
}

}
}
