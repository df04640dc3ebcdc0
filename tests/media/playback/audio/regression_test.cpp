// Faults of delayed work and of teardown that the player must not have.

#include "tests/media/playback/audio/audio_fixture.h"

#include "platform/foundation/boxing.h"
#include "runtime/paths/jt_path_util.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/held_background_work.h"
#include "tests/support/loopback_http_server.h"

#include <atomic>

#include <thread>

namespace audiotest {
namespace {

using Regression = AudioFixture;

// Collects the .wav files in the runtime temporary directory, where converted AMR sources are
// expected to appear.
std::vector<std::filesystem::path> temporaryWavs()
{
    std::vector<std::filesystem::path> found;
    // The error_code overload does not throw, so a missing directory yields an empty list.
    std::error_code ignored;
    for (auto const& entry : std::filesystem::directory_iterator(JTPathUtil::runtimeTmpPath(), ignored)) {
        if (entry.path().extension() == ".wav")
            found.push_back(entry.path());
    }
    return found;
}

TEST_F(Regression, APauseWithinTheRateDelayStaysAPause)
{
    create("p", Value::dictionary({ { "src", tone("tone.wav") } }));
    ASSERT_TRUE(loaded("p"));
    exec("play", Value::array({ "p", "cb" }));
    // The pause lands 0.05 s after play; the next 0.5 s must not resume it, and the position must
    // stay at 0.05 within 1 ms.
    loop.advance(0.05);
    exec("pause", Value::array({ "p" }));
    loop.advance(0.5);
    EXPECT_EQ(get("getPaused", Value::array({ "p" })), Value(true));
    EXPECT_NEAR(get("getPosition", Value::array({ "p" })).asDouble(), 0.05, 0.001);
}

TEST_F(Regression, ANewSourceAfterAFailedResolutionPlays)
{
    create("p", Value::dictionary({ { "src", "_www/missing.wav" } }));
    // A missing source leaves loadError at -4.
    EXPECT_EQ(context("p")->loadError(), -4);
    listen("p", { "canplay", "play" });
    // A new src with autoplay must load and play it, and resetting the source clears the error to
    // 0.
    exec("setStyles", Value::array({ "p", Value::dictionary({ { "src", tone("tone.wav") }, { "autoplay", true } }) }));
    ASSERT_TRUE(heard("p", "play"));
    EXPECT_EQ(context("p")->loadError(), 0);
    EXPECT_EQ(events("p"), (std::vector<std::string> { "canplay", "play" }));
}

TEST_F(Regression, AClosedPlayerAnswersNoRemoteCommand)
{
    create("p", Value::dictionary({ { "src", tone("tone.wav") }, { "backgroundControl", true } }));
    listen("p", { "play", "next" });
    app.runUntilIdle();
    auto center = mediaplayer::MPRemoteCommandCenter::sharedCommandCenter();
    // With backgroundControl, the next-track command has one target once the loop has run.
    EXPECT_EQ(center->nextTrackCommand()->targetCount(), 1u);

    // Closing removes the target, leaves the play command with no handler to fire, clears the
    // now-playing info and drops the player.
    exec("close", Value::array({ "p" }));
    EXPECT_EQ(center->nextTrackCommand()->targetCount(), 0u);
    EXPECT_TRUE(center->playCommand()->simulateFire().empty());
    EXPECT_FALSE(mediaplayer::MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo());
    EXPECT_EQ(plugin()->playerCount(), 0u);
}

TEST_F(Regression, RegisteringAndClosingBeforeTheCommandsAreSetUpLeavesNoTarget)
{
    // Turning background control off and then on again before the loop runs must leave exactly one
    // pause target, not zero or two.
    create("p", Value::dictionary({ { "backgroundControl", true } }));
    exec("setStyles", Value::array({ "p", Value::dictionary({ { "backgroundControl", false } }) }));
    exec("setStyles", Value::array({ "p", Value::dictionary({ { "backgroundControl", true } }) }));
    app.runUntilIdle();
    EXPECT_EQ(mediaplayer::MPRemoteCommandCenter::sharedCommandCenter()->pauseCommand()->targetCount(), 1u);
}

TEST_F(Regression, TemporaryWavsGoWithTheirSource)
{
    auto const amr = tone("voice.amr");
    create("p", Value::dictionary({ { "src", amr } }));
    ASSERT_TRUE(loaded("p"));
    // Loading an AMR source leaves one temporary wav; switching to a wav source removes it,
    // switching back makes it again, and close removes it.
    ASSERT_EQ(temporaryWavs().size(), 1u);

    exec("setStyles", Value::array({ "p", Value::dictionary({ { "src", tone("tone.wav") } }) }));
    EXPECT_TRUE(temporaryWavs().empty());

    exec("setStyles", Value::array({ "p", Value::dictionary({ { "src", amr } }) }));
    ASSERT_TRUE(loaded("p"));
    EXPECT_EQ(temporaryWavs().size(), 1u);
    exec("close", Value::array({ "p" }));
    EXPECT_TRUE(temporaryWavs().empty());
}

TEST_F(Regression, AConversionThatEndsAfterItsSourceChangedIsDropped)
{
    auto const amr = tone("voice.amr");
    {
        // Background work is held until this scope ends, so the AMR conversion finishes only after
        // src has changed to the missing file.
        testsupport::HeldBackgroundWork held;
        create("p", Value::dictionary({ { "src", amr }, { "autoplay", true } }));
        exec("setStyles", Value::array({ "p", Value::dictionary({ { "src", "_www/missing.wav" } }) }));
    }
    app.runUntilIdle();
    // The late conversion must not install an item, replace the -4 error, or leave its wav behind.
    EXPECT_FALSE(item("p"));
    EXPECT_EQ(context("p")->loadError(), -4);
    EXPECT_TRUE(temporaryWavs().empty());
}

TEST_F(Regression, ACoverThatArrivesAfterTheControlsWentIsNotShown)
{
    // A 1×1 opaque white PNG, served over loopback HTTP as the cover image.
    auto png = uikit::UIImage::imageWithRGBA(1, 1, std::vector<std::uint8_t>(4, 255))->pngData();
    testsupport::LoopbackHttpServer server({ { "/c.png", { png->bytes().begin(), png->bytes().end() } } });
    create("p", Value::dictionary({ { "backgroundControl", true }, { "title", "Song" }, { "coverImgUrl", server.url("/c.png") } }));
    // Background control is turned off before the cover download completes.
    exec("setStyles", Value::array({ "p", Value::dictionary({ { "backgroundControl", false } }) }));
    ASSERT_TRUE(runUntil([&] { return !server.requestedPaths().empty(); }));
    // Once the request is seen, the global queues and the main loop are drained so that the
    // download's completion runs before the check.
    dispatch::drainGlobalQueues();
    app.runUntilIdle();
    EXPECT_FALSE(mediaplayer::MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo());
}

TEST_F(Regression, ASynchronousActionFromAnotherThreadRunsOnTheMainThread)
{
    create("p", Value::dictionary({ { "volume", 0.25 } }));
    auto audio = plugin();
    std::atomic<bool> done { false };
    std::thread caller([&] {
        auto create = TGMethod::create({ "CreatePlayer", Value::array({ "q", Value() }) }, app.mainFrame()->frameID());
        // The synchronous call is made from the second thread, while the main loop keeps running
        // below.
        audio->AudioSyncExecMethod(create);
        // Wakes the loop, which waits for posts.
        dispatch::MainLoop::main().post([&] { done = true; });
    });
    // The assertion fails if done is never set within runUntil's limit; joining only after that
    // keeps the thread from blocking the loop.
    ASSERT_TRUE(runUntil([&] { return done.load(); }));
    caller.join();
    // The players "p" and "q" make two.
    EXPECT_EQ(audio->playerCount(), 2u);
}

}
}
