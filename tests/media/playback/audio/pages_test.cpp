// Players belong to the page that made them: a page that closes takes its players and their
// listeners along at once, and the other pages' players play on.

#include "tests/media/playback/audio/audio_fixture.h"

#include "tests/support/held_background_work.h"

namespace audiotest {
namespace {

class PlayerPages : public AudioFixture {
protected:
    Ref<TMBCoreAppFrame> page = app.openFrame("", "second");
};

TEST_F(PlayerPages, AClosingPageFreesItsPlayersAtOnceHearsNothingMoreAndLeavesTheOtherPagePlaying)
{
    auto const src = tone("long.wav", { .seconds = 2 });
    create("p", Value::dictionary({ { "src", src }, { "autoplay", true } }));
    listen("p", { "play", "pause", "ended" });
    ASSERT_TRUE(heard("p", "play"));
    // All of it loaded before time moves, however slowly the loader's thread runs.
    ASSERT_TRUE(loaded("p"));

    // The page's players under the same id: one playing (its rate follows 0.1 s after the
    // start, its end would answer the play callback), one waiting for its AMR conversion and
    // for its remote commands.
    create("p", Value::dictionary({ { "src", src }, { "autoplay", true } }), page.get());
    listen("p", { "play", "pause", "ended", "seeked" }, page.get());
    ASSERT_TRUE(heard("p", "play", page.get()));
    exec("seekTo", Value::array({ "p", 1.5 }), page.get());
    exec("play", Value::array({ "p", "played" }), page.get());
    testsupport::HeldBackgroundWork held;
    create("q", Value::dictionary({ { "src", tone("voice.amr") }, { "autoplay", true }, { "backgroundControl", true } }), page.get());
    listen("q", { "canplay", "play", "error" }, page.get());
    Weak<TGPlayerContext> playing = plugin(page.get())->playerContext("p");
    Weak<TGPlayerContext> converting = plugin(page.get())->playerContext("q");
    Weak<TGAudio> theirs = plugin(page.get());
    auto const heardBefore = resultsIn(*page).size();

    // Animated: the page's plugin lives on until the animation ends.
    closePage(page, { "pop-out", 3 });
    EXPECT_FALSE(playing.lock());
    EXPECT_FALSE(converting.lock());

    held.letRun();
    app.runUntilIdle();
    loop.advance(2.5);
    EXPECT_TRUE(theirs.lock());
    EXPECT_EQ(resultsIn(*page).size(), heardBefore);
    EXPECT_FALSE(mediaplayer::MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo());

    // The main page's player under the same id played to its end, and its listeners heard it.
    EXPECT_EQ(results("p.play").size(), 1u);
    EXPECT_EQ(results("p.ended").size(), 1u);
    EXPECT_TRUE(results("p.pause").empty());
    EXPECT_EQ(plugin()->playerCount(), 1u);
    loop.advance(1);
    EXPECT_FALSE(theirs.lock());
    EXPECT_EQ(resultsIn(*page).size(), heardBefore);
}

}
}
