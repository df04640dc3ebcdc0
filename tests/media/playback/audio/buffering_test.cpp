/*
 * Plays an MP3 tone served by a loopback HTTP server that can hold back every byte after a given
 * offset. The tests check the waiting and play events a page hears when the buffer runs dry and
 * refills, and that repeated events are filtered per player.
 */
#include "tests/media/playback/audio/audio_fixture.h"

#include "tests/support/loopback_http_server.h"

#include <fstream>
#include <iterator>

namespace audiotest {
namespace {

// MP3 streams: its reader starts on the first frames (a WAV reader would read to the end).
class Buffering : public AudioFixture {
protected:
    // Writes a 6-second MP3 tone into www and answers its bytes. It runs while the fixture is
    // built, because the server member's initializer calls it.
    std::vector<std::uint8_t> slowTone()
    {
        tone("slow.mp3", { .seconds = 6 });
        std::ifstream in(www() / "slow.mp3", std::ios::binary);
        return { std::istreambuf_iterator<char>(in), {} };
    }
    // 64 kbit/s.
    static constexpr std::size_t kBytesPerSecond = 8000;

    testsupport::LoopbackHttpServer server { { { "/slow.mp3", slowTone() } } };
};

TEST_F(Buffering, AnEmptyBufferWaitsAndTheRefillPlaysOn)
{
    // Three seconds arrive, the rest only when released.
    server.holdAfter("/slow.mp3", 3 * kBytesPerSecond);
    create("p", Value::dictionary({ { "src", server.url("/slow.mp3") } }));
    listen("p", { "canplay", "play", "waiting", "ended" });
    exec("play", Value::array({ "p", "cb" }));
    ASSERT_TRUE(heard("p", "play"));
    // With 3 of the 6 seconds held back, the item runs out of source while more than 2 seconds are
    // loaded.
    ASSERT_TRUE(runUntil([&] { return item("p")->isWaitingForSource(); }));
    EXPECT_GT(item("p")->loadedSeconds(), 2);

    // Four seconds of clock outplay the three loaded seconds, so a second waiting follows play and
    // the context stops being ready.
    loop.advance(4);
    EXPECT_EQ(events("p"), (std::vector<std::string> { "waiting", "canplay", "play", "waiting" }));
    EXPECT_TRUE(item("p")->isPlaybackBufferEmpty());
    EXPECT_FALSE(context("p")->ready());

    // Releasing the rest lets the item load to its end, which sends play again; four more seconds
    // then reach ended.
    server.release();
    ASSERT_TRUE(loaded("p"));
    EXPECT_EQ(events("p"), (std::vector<std::string> { "waiting", "canplay", "play", "waiting", "play" }));
    loop.advance(4);
    EXPECT_EQ(events("p").back(), "ended");
}

TEST_F(Buffering, ASecondWaitingInARowIsNotSent)
{
    // With nothing served, both plays find the player waiting, yet its listener hears waiting only
    // once.
    server.holdAfter("/slow.mp3", 0);
    create("p", Value::dictionary({ { "src", server.url("/slow.mp3") } }));
    listen("p", { "waiting" });
    exec("play", Value::array({ "p", "one" }));
    exec("play", Value::array({ "p", "two" }));
    EXPECT_EQ(count("p", "waiting"), 1u);
    server.release();
}

TEST_F(Buffering, EachPlayerFiltersItsOwnRepeats)
{
    auto const src = tone("tone.wav");
    for (auto const* id : { "a", "b" }) {
        create(id, Value::dictionary({ { "src", src }, { "autoplay", true } }));
        listen(id, { "canplay", "play" });
    }
    ASSERT_TRUE(heard("a", "play") && heard("b", "play"));
    // Resuming a player that is already playing sends no second play, and the other player's
    // events stay untouched.
    exec("resume", Value::array({ "a" }));
    for (auto const* id : { "a", "b" })
        EXPECT_EQ(events(id), (std::vector<std::string> { "canplay", "play" })) << id;
}

}
}
