// compressVideo: through the page (one real transcode per preset, probed afterwards), the
// request it makes of the video model, and its failures.

#include "tests/bridge/zip/zip_plugin_fixture.h"
#include "tests/support/test_clips.h"

#include "bridge/zip/tgz_video_request.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/sandbox.h"
#include "runtime/media/qn_video_info_model.h"

#include <cmath>

namespace ziptest {
namespace {

namespace fs = std::filesystem;
using testsupport::ClipOptions;
using testsupport::probeClip;
using testsupport::writeClip;

// Each case gives options and a natural size; the request must carry the preset's frame rate and
// scale, the bit rate asked for or 1500000 otherwise, and the natural size times the scale.
TEST(TGZVideoRequest, PresetsFixRateAndScaleButNeverTheBitRate)
{
    struct Case {
        char const* what;
        Value options;
        CGSize natural;
        std::int64_t frameRate;
        float scale;
        std::int64_t bitRate;
        double width, height;
    } const cases[] = {
        { "low ignores fps", Value::dictionary({ { "quality", "low" }, { "fps", 60 } }), { 1000, 500 }, 25, 0.3f, 1500000,
            300, 150 },
        { "medium of 1080p", Value::dictionary({ { "quality", "medium" } }), { 1920, 1080 }, 30, 0.5f, 1500000, 960, 540 },
        { "high keeps the bit rate asked", Value::dictionary({ { "quality", "high" }, { "bitrate", 800000 } }),
            { 100, 50 }, 48, 0.8f, 800000, 80, 40 },
        { "zeros fall back", Value::dictionary({ { "fps", 0 }, { "resolution", 0 } }), { 100, 50 }, 48, 0.8f, 1500000,
            80, 40 },
        { "own fps and resolution", Value::dictionary({ { "quality", "best" }, { "fps", 12 }, { "resolution", 0.25 } }),
            { 640.9, 480.2 }, 12, 0.25f, 1500000, 160, 120 },
        { "no options", Value(), { 10, 10 }, 48, 0.8f, 1500000, 8, 8 },
    };
    for (auto const& c : cases) {
        // Presets fix the rate: low gives 25 even when fps asks for 60. Without a quality, or with
        // fps and resolution of zero, the rate and scale fall back to 48 and 0.8. An explicit fps
        // and resolution win over the table, as the "best" case shows.
        auto const request = TGZVideoRequest::from(c.options, c.natural);
        EXPECT_EQ(request.frameRate, c.frameRate) << c.what;
        EXPECT_EQ(request.scale, c.scale) << c.what;
        // Only a bitrate option changes the bit rate; every other case expects 1500000 whatever
        // the preset.
        EXPECT_EQ(request.bitRate, c.bitRate) << c.what;
        // Sizes are compared to 1e-3, so fractional natural sizes must come out whole: 640.9 ×
        // 0.25 = 160.225 gives 160, and 480.2 × 0.25 = 120.05 gives 120.
        EXPECT_NEAR(request.width, c.width, 1e-3) << c.what;
        EXPECT_NEAR(request.height, c.height, 1e-3) << c.what;
    }
}

class VideoCompressTest : public ZipPluginFixture {
protected:
    // Every test starts from a fresh default clip in the document folder, which the transcode
    // cases below describe as 170 × 90.
    VideoCompressTest() { writeClip(doc() / "clip.mp4", ClipOptions {}); }
};

TEST_F(VideoCompressTest, EachPresetTranscodesToItsSizeRateAndBitRate)
{
    // The 170 x 90 source at 50 frames per second for two seconds; odd sizes go down to even.
    struct Case {
        char const* quality;
        // Worked sizes: low scales by 0.3 to 51 × 27, then 50 × 26; medium scales by 0.5 to 85 ×
        // 45, then 84 × 44; high scales by 0.8 to 136 × 72, already even.
        int width, height;
        // The preset rates are 25, 30 and 48, all below the source's 50.
        double frameRate;
    } const cases[] = {
        { "low", 50, 26, 25 },
        { "medium", 84, 44, 30 },
        { "high", 136, 72, 48 },
    };
    // One asked bit rate serves every preset; the probed video bit rate must land within 20% of
    // it, between 120000 and 180000.
    constexpr std::int64_t kBitRate = 150000;
    for (auto const& c : cases) {
        // Nothing in the test creates the out folder, so the call has to make it; the page path
        // under _doc maps to the document root.
        auto const filename = std::string("_doc/out/") + c.quality + ".mp4";
        auto const result = call("compressVideo",
            { Value::dictionary({ { "src", "_doc/clip.mp4" }, { "quality", c.quality }, { "bitrate", kBitRate },
                { "filename", filename } }) });
        ASSERT_EQ(result.status(), 1) << c.quality << ": " << result.json;
        auto const path = result.message()["tempFilePath"].asString();
        EXPECT_EQ(path, (doc() / "out" / (std::string(c.quality) + ".mp4")).string());
        // The reported size must equal the bytes on disk.
        EXPECT_EQ(result.message()["size"].asInt(), static_cast<std::int64_t>(fs::file_size(path))) << c.quality;

        auto const facts = probeClip(path);
        EXPECT_EQ(facts.videoCodec, "h264") << c.quality;
        EXPECT_EQ(facts.audioCodec, "aac") << c.quality;
        EXPECT_EQ(facts.width, c.width) << c.quality;
        EXPECT_EQ(facts.height, c.height) << c.quality;
        EXPECT_NEAR(facts.frameRate, c.frameRate, 0.5) << c.quality;
        EXPECT_NEAR(facts.seconds, 2, 0.05) << c.quality;
        // Frame counts follow rate × 2 seconds: 50, 60 and 96, so the output keeps the full length
        // at the new rate.
        EXPECT_EQ(facts.frames, static_cast<int>(c.frameRate * 2)) << c.quality;
        EXPECT_NEAR(facts.videoBitRate, kBitRate, kBitRate * 0.2) << c.quality;
    }
}

TEST_F(VideoCompressTest, WithoutFilenameTheOutputIsTimeStampedInTmp)
{
    auto const result = call("compressVideo",
        { Value::dictionary({ { "src", "_doc/clip.mp4" }, { "fps", 10 }, { "resolution", 0.2 } }) });
    ASSERT_EQ(result.status(), 1) << result.json;
    fs::path const path = result.message()["tempFilePath"].asString();
    // With no filename, the output goes straight into the sandbox's tmp folder.
    EXPECT_EQ(path.parent_path(), foundation::Sandbox::current()->tmp());
    auto const name = path.filename().string();
    // compressVideo_yyyy-MM-dd-HH:mm:ss-SSS.mp4
    EXPECT_TRUE(name.starts_with("compressVideo_")) << name;
    // Only the stamp's length is checked, against a sample of the same shape, so any time of day
    // passes.
    EXPECT_EQ(name.size(), std::string("compressVideo_2024-01-02-03:04:05-678.mp4").size()) << name;
    auto const facts = probeClip(path);
    // A resolution of 0.2 turns 170 × 90 into 34 × 18, both already even.
    EXPECT_EQ(facts.width, 34);
    EXPECT_EQ(facts.height, 18);
    EXPECT_NEAR(facts.frameRate, 10, 0.5);
}

TEST_F(VideoCompressTest, Failures)
{
    // The extension is right but the contents are text, so the call gets past the lookup and fails
    // on decoding.
    writeFile(doc() / "not-a-video.mp4", "just text");
    struct Case {
        char const* what;
        Value::Dictionary options;
        std::int64_t code;
    } const cases[] = {
        { "no source", {}, -4 },
        { "missing source", { { "src", "_doc/missing.mp4" } }, -4 },
        { "source outside the roots", { { "src", (outside() / "clip.mp4").string() } }, -4 },
        { "not a video", { { "src", "_doc/not-a-video.mp4" } }, 3 },
        { "output in www", { { "src", "_doc/clip.mp4" }, { "filename", "_www/out.mp4" } }, 5 },
        { "frame rate out of range", { { "src", "_doc/clip.mp4" }, { "fps", 100000 } }, 3 },
        { "size out of range", { { "src", "_doc/clip.mp4" }, { "resolution", 1000 } }, 3 },
    };
    // Source problems (none, missing, outside the roots) answer -4. An unreadable video and an fps
    // or resolution out of range answer 3. An output under _www answers 5.
    for (auto const& c : cases) {
        auto const result = call("compressVideo", { Value(c.options) });
        EXPECT_EQ(errorCode(result), c.code) << c.what << ": " << result.json;
    }
    // A refused output under _www must leave no file behind.
    EXPECT_FALSE(fs::exists(www() / "out.mp4"));
}

// The gallery's form: the source's size and frame rate, the default bit rate, and a rotation
// that survives.
TEST_F(VideoCompressTest, ModelDefaultsKeepTheSourceShape)
{
    // A 64 × 48 clip at 20 fps, six frames long, with no audio and a rotation of -90 degrees.
    writeClip(doc() / "portrait.mp4", ClipOptions { .width = 64, .height = 48, .frameRate = 20, .frames = 6, .audio = false, .rotation = -90 });
    std::optional<Value::Dictionary> answer;
    // The result is posted to the main queue before it is stored, so answer is only written where
    // runUntil polls it, whatever thread the callback comes on.
    QNVideoInfoModel::compressVideoWithVideoUrl("file://" + (doc() / "portrait.mp4").string(), (doc() / "small.mp4").string(),
        [&](Value::Dictionary result) { dispatch::mainQueue().async([&answer, result] { answer = result; }); });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    // A failed compression has no tempFilePath, so its error text is printed instead.
    ASSERT_TRUE(answer->contains("tempFilePath")) << (*answer)["error"].asString();
    auto const facts = probeClip(doc() / "small.mp4");
    EXPECT_EQ(facts.width, 64);
    EXPECT_EQ(facts.height, 48);
    EXPECT_NEAR(facts.frameRate, 20, 0.5);
    EXPECT_EQ(facts.audioCodec, "");
    // Only the size of the rotation is checked, because its sign may differ from the source's -90.
    EXPECT_NEAR(std::abs(facts.rotation), 90, 0.5);
}

}
}
