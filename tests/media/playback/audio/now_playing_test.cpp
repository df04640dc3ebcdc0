/*
 * Checks what a player made with backgroundControl publishes to the system's now-playing centre,
 * and how it answers remote commands. Metadata options become the centre's title, album title and
 * artist, and the cover comes from a local or web image. Duration, elapsed time and rate follow
 * the player. Helpers read the centre's dictionary back and unbox its values for comparison.
 */
#include "tests/media/playback/audio/audio_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/mediaplayer/mp_media_item_artwork.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/loopback_http_server.h"

#include <fstream>
#include <limits>

namespace audiotest {
namespace {

using namespace mediaplayer;

std::vector<std::uint8_t> pngCover()
{
    // A 2×2 RGBA image with every byte set to 200, encoded as PNG; it is small enough to write or
    // serve as a cover and is checked back by its width.
    auto png = uikit::UIImage::imageWithRGBA(2, 2, std::vector<std::uint8_t>(16, 200))->pngData();
    return { png->bytes().begin(), png->bytes().end() };
}

class NowPlaying : public AudioFixture {
protected:
    // Null while nothing is published.
    Ref<foundation::NSDictionary> info() { return MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo(); }
    Value texts()
    {
        // Collects only the text keys that are present, so a partial publication shows up as a
        // smaller dictionary.
        auto current = info();
        Value::Dictionary found;
        for (auto const* key : { MPMediaItemPropertyTitle, MPMediaItemPropertyAlbumTitle, MPMediaItemPropertyArtist }) {
            if (auto value = current ? current->objectForKey(key) : nullptr)
                found.set(key, foundation::unbox(value));
        }
        return found;
    }
    Ref<MPMediaItemArtwork> artwork()
    {
        auto current = info();
        // Null when nothing is published or the info has no artwork entry.
        return current ? objc::ref_cast<MPMediaItemArtwork>(current->objectForKey(MPMediaItemPropertyArtwork)) : nullptr;
    }
    Ref<MPRemoteCommandCenter> commands = MPRemoteCommandCenter::sharedCommandCenter();
    // The page-side names epname and singer become the centre's album title and artist, as the
    // first test shows.
    Value const metadata = Value::dictionary({ { "title", "Song" }, { "epname", "Album" }, { "singer", "Someone" } });
};

TEST_F(NowPlaying, ABackgroundPlayerPublishesItsTextsTimesAndCover)
{
    auto const cover = pngCover();
    std::ofstream(www() / "cover.png", std::ios::binary).write(reinterpret_cast<char const*>(cover.data()), static_cast<std::streamsize>(cover.size()));
    // The 4 s tone plays for one second of clock and is then paused, so the centre must show
    // duration 4, elapsed time 1 and rate 0, and the app receives remote control events.
    Value options = metadata;
    options.set("src", tone("long.wav", { .seconds = 4 }));
    options.set("backgroundControl", true);
    options.set("coverImgUrl", "_www/cover.png");
    create("p", options);
    ASSERT_TRUE(loaded("p"));
    exec("play", Value::array({ "p", "cb" }));
    loop.advance(1);
    exec("pause", Value::array({ "p" }));

    EXPECT_EQ(texts(), Value::dictionary({ { "title", "Song" }, { "albumTitle", "Album" }, { "artist", "Someone" } }));
    ASSERT_TRUE(artwork());
    EXPECT_EQ(artwork()->image()->pixelWidth(), 2);
    auto const current = info();
    EXPECT_NEAR(foundation::unbox(current->objectForKey(MPMediaItemPropertyPlaybackDuration)).asDouble(), 4, 0.01);
    EXPECT_NEAR(foundation::unbox(current->objectForKey(MPNowPlayingInfoPropertyElapsedPlaybackTime)).asDouble(), 1, 0.01);
    EXPECT_EQ(foundation::unbox(current->objectForKey(MPNowPlayingInfoPropertyPlaybackRate)), Value(0));
    EXPECT_TRUE(uikit::UIApplication::sharedApplication()->isReceivingRemoteControlEvents());
}

TEST_F(NowPlaying, AMissingCoverPublishesTheTextsOnly)
{
    testsupport::LoopbackHttpServer server({ { "/cover.png", pngCover() } });
    struct Row {
        std::string cover;
        bool artwork;
    };
    // A missing local file and a missing web file both publish the texts without artwork; only the
    // served cover yields artwork.
    for (auto const& row : { Row { "_www/none.png", false }, Row { server.url("/missing.png"), false }, Row { server.url("/cover.png"), true } }) {
        SCOPED_TRACE(row.cover);
        Value options = metadata;
        options.set("backgroundControl", true);
        options.set("coverImgUrl", row.cover);
        create("p", options);
        // Waits for all three texts, and for the artwork when a row expects it. The idle run then
        // gives a late cover the chance to arrive before its absence is asserted.
        ASSERT_TRUE(runUntil([&] { return texts().size() == 3 && (!row.artwork || artwork()); }));
        app.runUntilIdle();
        EXPECT_EQ(static_cast<bool>(artwork()), row.artwork);
    }
}

// The centre's rate is an int: the rate's integer part, held to that range.
TEST_F(NowPlaying, ThePublishedRateIsTheIntegerPartOfThePlayersRate)
{
    create("p", Value::dictionary({ { "backgroundControl", true } }));
    exec("play", Value::array({ "p", "cb" }));
    struct Row {
        double rate;
        int published;
    };
    // 2.7 publishes 2 and 0.5 publishes 0, while 3e9, beyond the int range, is held at the largest
    // int.
    for (auto const& row : { Row { 2.7, 2 }, Row { 3e9, std::numeric_limits<int>::max() }, Row { 0.5, 0 } }) {
        exec("playbackRate", Value::array({ "p", row.rate }));
        ASSERT_TRUE(info()) << row.rate;
        EXPECT_EQ(foundation::unbox(info()->objectForKey(MPNowPlayingInfoPropertyPlaybackRate)), Value(row.published)) << row.rate;
    }
}

TEST_F(NowPlaying, TheToggleCommandPausesAPlayingPlayerAndPlaysAPausedOne)
{
    create("p", Value::dictionary({ { "src", tone("long.wav", { .seconds = 4 }) }, { "backgroundControl", true }, { "autoplay", true } }));
    listen("p", { "play", "pause", "next", "prev" });
    ASSERT_TRUE(heard("p", "play"));
    auto toggle = commands->togglePlayPauseCommand();
    EXPECT_TRUE(toggle->isEnabled());

    // The first fire pauses the playing player and answers success. The second fire plays it
    // again, and after 0.2 s of clock the player reports that it is not paused. Next and previous
    // only send their events to the page.
    EXPECT_EQ(toggle->simulateFire(), (std::vector<long> { MPRemoteCommandHandlerStatusSuccess }));
    EXPECT_EQ(get("getPaused", Value::array({ "p" })), Value(true));
    toggle->simulateFire();
    loop.advance(0.2);
    EXPECT_EQ(get("getPaused", Value::array({ "p" })), Value(false));
    commands->nextTrackCommand()->simulateFire();
    commands->previousTrackCommand()->simulateFire();
    EXPECT_EQ(events("p"), (std::vector<std::string> { "play", "pause", "play", "next", "prev" }));
}

}
}
