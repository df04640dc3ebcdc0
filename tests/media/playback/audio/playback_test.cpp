/*
 * Drives the audio plugin through the AudioFixture helpers and checks what it reports back. Each
 * test creates a player by id with an options value and subscribes to named events with listen. It
 * then moves the fake main loop forward and compares the recorded listener events, callback
 * results and getter answers. EveryFormat runs one play-to-end check for each listed tone file,
 * including an upper-case extension. The other tests cover looping, a start time with autoplay,
 * seeking, option getters, options that are not a dictionary, and a rate change during playback.
 * Positions are checked against the seconds the loop was advanced.
 */
#include "tests/media/playback/audio/audio_fixture.h"

#include "platform/avfoundation/cm_time.h"

namespace audiotest {
namespace {

using Playback = AudioFixture;

// One EveryFormat instantiation: the file name handed to tone() to build the player's src.
struct Format {
    char const* file;
};

class EveryFormat : public AudioFixture, public ::testing::WithParamInterface<Format> { };

TEST_P(EveryFormat, PlaysToItsEndAndAnswersThePlayCallback)
{
    auto const src = tone(GetParam().file);
    // A successful create answers the string value "null".
    EXPECT_EQ(create("p", Value::dictionary({ { "src", src } })), Value("null"));
    listen("p", { "canplay", "play", "ended", "waiting", "error" });
    // The load checks below would be meaningless before canplay, so the test stops here if the
    // file never opens.
    ASSERT_TRUE(heard("p", "canplay"));
    ASSERT_TRUE(loaded("p"));

    exec("play", Value::array({ "p", "cb" }));
    // 1.5 s of loop time is enough for the tone to reach its end.
    loop.advance(1.5);

    // waiting and error are listened to as well, so this exact list also proves neither was sent.
    EXPECT_EQ(events("p"), (std::vector<std::string> { "canplay", "play", "ended" }));
    auto const answered = results("cb");
    ASSERT_EQ(answered.size(), 1u);
    // The play callback gets exactly one answer, status 1 with message 0.
    EXPECT_EQ(answered[0].status(), 1);
    EXPECT_EQ(answered[0].message(), Value(0));
    auto const ended = results("p.ended");
    // The ended event carries the same JSON as the play answer and keeps its callback, so later
    // endings can still be delivered.
    EXPECT_EQ(ended[0].message(), Value(answered[0].json));
    EXPECT_TRUE(ended[0].keepCallback());
    // A player that ran to its end reports paused and rewound to 0.
    EXPECT_EQ(get("getPaused", Value::array({ "p" })), Value(true));
    EXPECT_EQ(get("getPosition", Value::array({ "p" })), Value(0.0));
}

INSTANTIATE_TEST_SUITE_P(Tones, EveryFormat,
    ::testing::Values(Format { "tone.wav" }, Format { "tone.mp3" }, Format { "tone.aac" }, Format { "tone.amr" }, Format { "TONE.AMR" }),
    [](auto const& info) {
        // gtest parameter names allow only letters, digits and underscores, so "tone.wav" becomes
        // "tone_wav" and "TONE.AMR" stays distinct as "TONE_AMR".
        std::string name = info.param.file;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST_F(Playback, ALoopingPlayerStartsAgainAtTheEnd)
{
    create("p", Value::dictionary({ { "src", tone("tone.wav") }, { "loop", true }, { "autoplay", true } }));
    listen("p", { "play", "ended" });
    ASSERT_TRUE(heard("p", "play"));
    ASSERT_TRUE(loaded("p"));

    // With loop and autoplay, 1.5 s covers one full pass (play, ended) and a restart, leaving the
    // position near 0.5, so the tone lasts one second.
    loop.advance(1.5);
    EXPECT_EQ(events("p"), (std::vector<std::string> { "play", "ended", "play" }));
    EXPECT_EQ(get("getPaused", Value::array({ "p" })), Value(false));
    EXPECT_NEAR(get("getPosition", Value::array({ "p" })).asDouble(), 0.5, 0.01);
}

TEST_F(Playback, AStartTimeWithAutoplayStartsThereOnceThenStopAndPlayStartFromZero)
{
    // The shared output device collects the samples that were actually rendered, read back after
    // flush.
    auto& output = avfoundation::AudioOutputDevice::shared();
    create("p", Value::dictionary({ { "src", tone("steps.wav", testsupport::steppedTone(8)) }, { "startTime", 5 }, { "autoplay", true } }));
    listen("p", { "canplay", "play", "stop" });
    ASSERT_TRUE(heard("p", "play"));
    ASSERT_TRUE(loaded("p"));

    loop.advance(1);
    // The start time of 5 s plus 1 s advanced gives position 6.
    EXPECT_NEAR(get("getPosition", Value::array({ "p" })).asDouble(), 6, 0.01);
    exec("stop", Value::array({ "p" }));
    // After stop, play must begin at 0 and not at startTime again.
    exec("play", Value::array({ "p", "cb" }));
    loop.advance(1);
    output.flush();

    int constexpr rate = avfoundation::AudioOutputDevice::kSampleRate;
    int constexpr channels = avfoundation::AudioOutputDevice::kChannels;
    auto const& played = output.samples();
    // One second was played before the stop and one after, so about 2 * rate * channels
    // interleaved values are expected, with up to 10 missing.
    ASSERT_GE(played.size(), std::size_t(2 * rate * channels) - 10) << played.size();
    // Samples are interleaved, so offsets and lengths count frames times channels; this window
    // skips 0.1 s and takes 0.8 s, staying inside the first second.
    std::span<std::int16_t const> first(played.data() + rate / 10 * channels, rate * 8 / 10 * channels);
    // The same 0.8 s window starting at 1.1 s, inside the second that followed stop and play.
    std::span<std::int16_t const> second(played.data() + rate * 11 / 10 * channels, rate * 8 / 10 * channels);
    // The first second sounds at step 5 because of startTime, the second at step 0 after the
    // restart, each within 10 Hz.
    EXPECT_NEAR(testsupport::dominantFrequency(first, rate, channels), testsupport::steppedFrequency(5), 10);
    EXPECT_NEAR(testsupport::dominantFrequency(second, rate, channels), testsupport::steppedFrequency(0), 10);
    EXPECT_EQ(events("p"), (std::vector<std::string> { "canplay", "play", "stop", "play" }));
}

TEST_F(Playback, ASeekSendsSeekingThenSeekedAndMovesThePosition)
{
    create("p", Value::dictionary({ { "src", tone("long.wav", { .seconds = 4 }) } }));
    listen("p", { "seeking", "seeked" });
    ASSERT_TRUE(loaded("p"));

    // The seek position is passed as the string "2.5", inside the 4-second tone.
    exec("seekTo", Value::array({ "p", "2.5" }));
    // Only pending work is run and no playback time passes, so the position is exactly the sought
    // one.
    app.runUntilIdle();
    EXPECT_EQ(events("p"), (std::vector<std::string> { "seeking", "seeked" }));
    EXPECT_DOUBLE_EQ(get("getPosition", Value::array({ "p" })).asDouble(), 2.5);
    EXPECT_NEAR(get("getDuration", Value::array({ "p" })).asDouble(), 4, 0.01);
    EXPECT_DOUBLE_EQ(get("getBuffered", Value::array({ "p" })).asDouble(), 0);
}

TEST_F(Playback, GettersAndStylesReadTheOptions)
{
    // The source does not exist, and startTime is given as a string.
    create("p", Value::dictionary({ { "src", "_www/none.mp3" }, { "volume", 0 }, { "loop", true }, { "title", "Song" },
                     { "singer", "Someone" }, { "startTime", "7" } }));
    EXPECT_EQ(get("getVolume", Value::array({ "p" })), Value(0.0));
    EXPECT_EQ(get("getStyles", Value::array({ "p", "volume" })), Value(0.0));
    EXPECT_EQ(get("getStyles", Value::array({ "p", "src" })), Value("_www/none.mp3"));
    EXPECT_EQ(get("getStyles", Value::array({ "p", "loop" })), Value(true));
    // The string "7" is read back as the number 7.
    EXPECT_EQ(get("getStyles", Value::array({ "p", "startTime" })), Value(7));
    EXPECT_EQ(get("getStyles", Value::array({ "p", "title" })), Value("Song"));
    // "epname" and an unknown key answer a value that tests false, as does a call naming an
    // unknown player.
    EXPECT_FALSE(*sync("getStyles", Value::array({ "p", "epname" })));
    EXPECT_FALSE(*sync("getStyles", Value::array({ "p", "nothing" })));
    EXPECT_FALSE(*sync("getStyles", Value::array({ "q" })));
    // Keys left out come back with defaults (autoplay and backgroundControl false), and the volume
    // 0 is returned as 0.0.
    EXPECT_EQ(get("getStyles", Value::array({ "p" })),
        Value::dictionary({ { "src", "_www/none.mp3" }, { "startTime", 7 }, { "loop", true }, { "autoplay", false }, { "volume", 0.0 },
            { "backgroundControl", false }, { "title", "Song" }, { "singer", "Someone" } }));
    // A source that cannot load reports duration 0 and stays paused.
    EXPECT_EQ(get("getDuration", Value::array({ "p" })), Value(0.0));
    EXPECT_EQ(get("getPaused", Value::array({ "p" })), Value(true));
}

TEST_F(Playback, OptionsThatAreNoDictionaryMakeASilentPlayerWithTheDefaults)
{
    // Null, a string and an array are each treated as no options.
    for (Value options : { Value(), Value("src"), Value::array({ 1 }) }) {
        EXPECT_EQ(create("p", options), Value("null"));
        // The defaults carry no src key: startTime 0, volume 1.0 and every flag false.
        EXPECT_EQ(get("getStyles", Value::array({ "p" })),
            Value::dictionary({ { "startTime", 0 }, { "loop", false }, { "autoplay", false }, { "volume", 1.0 }, { "backgroundControl", false } }));
        // Without a src no item is made.
        EXPECT_FALSE(item("p"));
    }
    EXPECT_EQ(create("p", Value()), Value("null"));
    // Creating "p" again leaves a single player.
    EXPECT_EQ(plugin()->playerCount(), 1u);
}

TEST_F(Playback, ARateSetAfterTheStartSpeedsPlaybackUp)
{
    create("p", Value::dictionary({ { "src", tone("long.wav", { .seconds = 4 }) }, { "playbackRate", 2 } }));
    ASSERT_TRUE(loaded("p"));
    exec("play", Value::array({ "p", "cb" }));
    loop.advance(1.1);
    // 0.1 s at the first rate, then twice as fast.
    EXPECT_NEAR(get("getPosition", Value::array({ "p" })).asDouble(), 2.1, 0.01);
    // Back at rate 1, the next second adds exactly 1: 2.1 + 1 = 3.1.
    exec("playbackRate", Value::array({ "p", 1 }));
    loop.advance(1);
    EXPECT_NEAR(get("getPosition", Value::array({ "p" })).asDouble(), 3.1, 0.01);
}

}
}
