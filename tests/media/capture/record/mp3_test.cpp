/*
 * Covers recording to MP3 while the recording runs, through RecordFixture. The file must keep all
 * the sound however the stop falls relative to the converter's chunks and its background loop. Two
 * recordings run at once, and a new recording reuses a running id. A loop that cannot read its
 * source answers an error and stops the recording. A closing page ends its loops and leaves no
 * intermediate files.
 */
#include "tests/media/capture/record/record_fixture.h"

#include "tests/support/held_background_work.h"

namespace recordtest {
namespace {

using LiveMp3 = RecordFixture;

// Frames LAME may add or the decoder may keep beyond what was recorded.
constexpr double kMp3Slack = 1152;

// The length may fall short by at most one frame and run long by at most kMp3Slack frames. At 8000
// Hz for 1 s, that is from 0.999875 s to 1.144 s.
void expectLasts(foundation::ErrorOr<testsupport::DecodedSound> const& sound, double seconds)
{
    ASSERT_TRUE(sound) << sound.error().description();
    EXPECT_GE(sound->seconds(), seconds - 1.0 / sound->sampleRate);
    EXPECT_LE(sound->seconds(), seconds + kMp3Slack / sound->sampleRate);
}

TEST_F(LiveMp3, StopsBeforeTheFirstChunkOnAChunkBoundaryAndWithChunksUnreadKeepAllTheSound)
{
    struct Row {
        char const* name;
        double rate;
        Value channels;
        double seconds;
        // The loop has not run at all when the recording stops.
        bool held;
        // Paused, until the loop has encoded everything recorded, before the stop.
        bool caughtUp;
    };
    // The 8192 Hz, 1 s row can pass both the catch-up check and the final frame count only if
    // kChunkFrames is 8192.
    std::vector<Row> const rows {
        { "before the first chunk", 44100, "stereo", 0.1, false, false },
        { "exactly on a chunk boundary", 8192, "mono", 1, false, true },
        { "several chunks unread", 44100, "stereo", 3, true, false },
        { "several chunks unread, mono", 8000, "mono", 5, true, false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        app.recorder().clear();
        // Holding background work keeps the encoding loop from running at all until letRun() is
        // called after the stop, so all chunks are still unread at the stop.
        std::optional<testsupport::HeldBackgroundWork> held;
        if (row.held)
            held.emplace();
        record("r", "cb", Value::dictionary({ { "format", "mp3" }, { "samplerate", row.rate }, { "channels", row.channels } }));
        auto const mp3 = plugin()->recording("r")->mp3;
        loop.advance(row.seconds);
        if (row.caughtUp) {
            recorder("pause", Value::array({ "r" }));
            // Each time the loop waits for more, its poll interval passes, until it has read all.
            for (int polls = 0; polls < 100 && mp3->framesEncoded() < LiveMp3Conversion::kChunkFrames; ++polls) {
                ASSERT_TRUE(clock->awaitWaiters(1));
                if (mp3->framesEncoded() < LiveMp3Conversion::kChunkFrames)
                    loop.advance(LiveMp3Conversion::kPollSeconds);
            }
            EXPECT_EQ(mp3->framesEncoded(), LiveMp3Conversion::kChunkFrames);
        }
        stop("r");
        if (held)
            held->letRun();
        auto answered = answer("cb");
        ASSERT_TRUE(answered);
        ASSERT_EQ(answered->status(), 1) << answered->json;
        EXPECT_TRUE(mp3->isFinished());
        // The expected frame counts: 0.1 × 44100 = 4410, 1 × 8192 = 8192, 3 × 44100 = 132300 and 5
        // × 8000 = 40000.
        EXPECT_EQ(mp3->framesEncoded(), static_cast<std::uint64_t>(std::llround(row.seconds * row.rate)));
        expectLasts(decoded(answered->message().asString()), row.seconds);
        EXPECT_TRUE(intermediates().empty());
    }
}

TEST_F(LiveMp3, TwoRecordingsAtOnceAnswerEachTheirOwnFile)
{
    record("a", "a.cb", Value::dictionary({ { "format", "mp3" }, { "samplerate", 44100 } }));
    loop.advance(0.5);
    record("b", "b.cb", Value::dictionary({ { "format", "mp3" }, { "samplerate", 16000 }, { "channels", "stereo" } }));
    loop.advance(1);
    // b is stopped while a keeps running. a lasts 0.5 + 1 + 0.5 = 2 s in total and b lasts 1 s,
    // and a's callback must stay unanswered until its own stop.
    stop("b");
    auto b = answer("b.cb");
    loop.advance(0.5);
    EXPECT_TRUE(results("a.cb").empty());
    stop("a");
    auto a = answer("a.cb");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->message(), b->message());
    expectLasts(decoded(a->message().asString()), 2);
    expectLasts(decoded(b->message().asString()), 1);
    EXPECT_EQ(decoded(b->message().asString())->channels, 2);
    EXPECT_TRUE(intermediates().empty());
}

TEST_F(LiveMp3, ANewRecordingUnderARunningIdFinishesTheOldOneFirst)
{
    record("r", "first", Value::dictionary({ { "format", "mp3" } }));
    loop.advance(1);
    // Recording again under "r" answers the first callback with its 1 s MP3 without any stop, and
    // still leaves only one recorder.
    record("r", "second", Value::dictionary({ { "format", "amr" } }));
    auto first = answer("first");
    ASSERT_TRUE(first && first->status() == 1);
    expectLasts(decoded(first->message().asString()), 1);
    EXPECT_EQ(plugin()->recorderCount(), 1u);
    loop.advance(0.5);
    stop("r");
    auto second = answer("second");
    ASSERT_TRUE(second && second->status() == 1);
    EXPECT_TRUE(second->message().asString().ends_with(".amr"));
    // The first callback must be answered exactly once, even after the second recording stops.
    EXPECT_EQ(results("first").size(), 1u);
    EXPECT_TRUE(intermediates().empty());
}

TEST_F(LiveMp3, ALoopThatCannotReadItsRecordingAnswersAnErrorAtOnce)
{
    {
        testsupport::HeldBackgroundWork held;
        record("r", "cb", Value::dictionary({ { "format", "mp3" } }));
        // The source file is removed while the loop is still held, so when the loop runs it finds
        // nothing to read and answers error code 1.
        std::filesystem::remove(plugin()->recording("r")->recording);
    }
    auto answered = answer("cb");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status(), 2);
    EXPECT_EQ(answered->message()["code"], Value(1));
    EXPECT_EQ(plugin()->recorderCount(), 0u);
    EXPECT_TRUE(documents().empty());
    // Its recording was stopped with it: a stop now has nothing to answer.
    app.recorder().clear();
    stop("r");
    app.runUntilIdle();
    EXPECT_TRUE(app.recorder().results().empty());
}

TEST_F(LiveMp3, APageThatGoesAwayEndsItsLoopsAndLeavesNoIntermediates)
{
    // The page records in three formats. After 1 s, two intermediate files exist, and closing the
    // page must remove them all.
    auto page = app.openFrame("", "second");
    Weak<TGAudio> audio;
    for (auto const* format : { "mp3", "amr", "wav" }) {
        recorder("record", Value::array({ format, std::string(format) + ".cb", Value::dictionary({ { "format", format } }) }), page.get());
    }
    audio = plugin(page.get());
    ASSERT_TRUE(audio.lock());
    EXPECT_EQ(audio.lock()->recorderCount(), 3u);
    loop.advance(1);
    EXPECT_EQ(intermediates().size(), 2u);
    closePage(page, { "none", 0 });
    page = nullptr;
    // The idle runs come before and after draining the global queues, so work sent back to the
    // main loop from those queues also runs before the checks.
    app.runUntilIdle();
    dispatch::drainGlobalQueues();
    app.runUntilIdle();
    EXPECT_FALSE(audio.lock());
    EXPECT_TRUE(intermediates().empty());
    EXPECT_TRUE(app.recorder().results().empty());
}

}
}
