// getAudioInfo: and getVideoInfo: on clips the test encodes.

#include "runtime/media/register_media_service_classes.h"
#include "tests/bridge/file/file_plugin_fixture.h"
#include "tests/support/test_clips.h"

namespace filetest {
namespace {

// The media services live in the host's media module; a test links and registers them itself.
class MediaInfoTest : public FilePluginFixture {
protected:
    // Registration runs in the fixture constructor, so it happens before every test body here and
    // before any call reaches getVideoInfo: or getAudioInfo:.
    MediaInfoTest() { runtime::media::registerMediaServiceClasses(); }
};

// Every case writes the same 32 by 16 clip and changes only the display rotation. The quarter
// turns (90 and -90) swap the reported width and height to 16 and 32, while resolution stays
// "32*16". So resolution gives the stored frame size, and width and height give the size as
// displayed.
TEST_F(MediaInfoTest, VideoFactsFollowTheDisplayMatrix)
{
    struct Case {
        std::string name;
        double rotation;
        std::string orientation;
        double width;
        double height;
    };
    std::vector<Case> const cases {
        { "plain.mp4", 0, "up", 32, 16 },
        // A clip recorded upright on a phone: a quarter turn clockwise.
        { "portrait.mp4", 90, "right", 16, 32 },
        { "turned.mp4", -90, "left", 16, 32 },
        { "upside-down.mp4", 180, "down", 32, 16 },
    };
    for (auto const& c : cases) {
        testsupport::writeClip(doc() / c.name,
            { .width = 32, .height = 16, .frameRate = 10, .frames = 25, .audio = false, .rotation = c.rotation });
        auto result = call("getVideoInfo", Value::dictionary({ { "filePath", "_doc/" + c.name } }));
        ASSERT_EQ(result.status(), 1) << c.name << " " << result.json;
        auto const& facts = result.message();
        EXPECT_EQ(facts["orientation"].asString(), c.orientation) << c.name;
        EXPECT_EQ(facts["width"].asDouble(), c.width) << c.name;
        EXPECT_EQ(facts["height"].asDouble(), c.height) << c.name;
        EXPECT_EQ(facts["resolution"].asString(), "32*16") << c.name;
        // 25 frames at 10 fps last 2.5 s, yet 3.0 is expected: the reported duration is rounded to
        // whole seconds.
        EXPECT_EQ(facts["duration"].asDouble(), 3.0);
        EXPECT_NEAR(facts["fps"].asDouble(), 10.0, 0.01);
        EXPECT_EQ(facts["type"].asString(), "video/mp4");
        // bps must come back as an integer, not a double.
        EXPECT_TRUE(facts["bps"].isInt());
        EXPECT_GT(facts["bps"].asInt(), 0);
        // Compared with the byte count on disk, so size is the file's real length and not a figure
        // taken from the container.
        EXPECT_EQ(facts["size"].asInt(), std::int64_t(std::filesystem::file_size(doc() / c.name)));
    }
}

TEST_F(MediaInfoTest, AudioFactsCarryTheDurationAndMetadata)
{
    testsupport::writeAudioClip(doc() / "song.m4a", 1.5, { { "title", "Morning" }, { "artist", "Quartet" }, { "album", "Live" } });
    auto result = call("getAudioInfo", Value::dictionary({ { "filePath", "_doc/song.m4a" } }));
    ASSERT_EQ(result.status(), 1) << result.json;
    auto const& facts = result.message();
    // 1.5 s of audio is answered as 2.0, the same whole-second rounding the video durations show.
    EXPECT_EQ(facts["duration"].asDouble(), 2.0);
    EXPECT_EQ(facts["size"].asInt(), std::int64_t(std::filesystem::file_size(doc() / "song.m4a")));
    // Tags come back under a "com.apple.itunes" dictionary, and the "album" key that was written
    // reads back as "albumName".
    auto const& tags = facts["com.apple.itunes"];
    EXPECT_EQ(tags["title"].asString(), "Morning");
    EXPECT_EQ(tags["artist"].asString(), "Quartet");
    EXPECT_EQ(tags["albumName"].asString(), "Live");
    // No video track: no picture facts.
    EXPECT_TRUE(facts["orientation"].isNull());
    EXPECT_TRUE(facts["resolution"].isNull());

    // Written without metadata: the call still succeeds, but the title is then not a string.
    testsupport::writeAudioClip(doc() / "bare.m4a", 1.5);
    auto bare = call("getAudioInfo", Value::dictionary({ { "filePath", "_doc/bare.m4a" } }));
    ASSERT_EQ(bare.status(), 1);
    EXPECT_FALSE(bare.message()["com.apple.itunes"]["title"].isString());
}

TEST_F(MediaInfoTest, FilesThatCannotBeOpenedAnswerTheLoadError)
{
    writeFile(doc() / "noise.mp4", "not a movie at all");
    // A missing file, options with no filePath, and a file that holds no media all give status 2
    // with an integer code and a non-empty message.
    for (auto const& options : { Value::dictionary({ { "filePath", "_doc/missing.m4a" } }), Value::dictionary({}),
             Value::dictionary({ { "filePath", "_doc/noise.mp4" } }) }) {
        auto result = call("getAudioInfo", options);
        EXPECT_EQ(result.status(), 2) << result.json;
        EXPECT_TRUE(result.message()["code"].isInt());
        EXPECT_FALSE(result.message()["message"].asString().empty());
    }
}

}
}
