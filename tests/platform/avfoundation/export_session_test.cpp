// Movies as assets: tracks and lengths of files, slow-motion compositions, the export session's
// presets, rendering, failures and cancel, and player items of assets.

#include "platform/avfoundation/av_asset_export_session.h"
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_error.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>

namespace {

using namespace avfoundation;
using Path = std::filesystem::path;

// A file URL from the path's string.
Ref<foundation::NSURL> urlOf(Path const& path) { return foundation::NSURL::fileURLWithPath(path.string()); }

// Marks a test failure when the asset has no track of the type, then answers the list's first
// element as an AVAssetTrack.
Ref<AVAssetTrack> firstTrack(AVAsset& asset, char const* type)
{
    auto const tracks = asset.tracksWithMediaType(type);
    EXPECT_GT(tracks->count(), 0u);
    return objc::ref_cast<AVAssetTrack>(tracks->objectAtIndex(0));
}

class MovieExport : public testsupport::FreshProcessFixture {
protected:
    MovieExport() { registerAVFoundationClasses(); }

    // Writes a generated clip with the options into the scratch folder and answers its path.
    Path clip(std::string const& name, testsupport::ClipOptions const& options)
    {
        auto const path = folder.path() / name;
        testsupport::writeClip(path, options);
        return path;
    }

    // Exports and waits for the handler; answers how often it ran.
    int exportInto(AVAssetExportSession& session, Path const& output, std::string const& type = AVFileTypeMPEG4)
    {
        session.setOutputURL(urlOf(output));
        session.setOutputFileType(type);
        // Always set here; the index-first check of the rendering test depends on it.
        session.setShouldOptimizeForNetworkUse(true);
        // The handler's copy holds the shared counter, so the counter lives as long as the handler
        // is kept.
        auto calls = std::make_shared<std::atomic<int>>(0);
        session.exportAsynchronouslyWithCompletionHandler([calls] { ++*calls; });
        // Blocks until the export ends; the count lets each test demand exactly one call.
        session.waitUntilDone();
        return calls->load();
    }

    testsupport::ScratchFolder folder;
};

TEST_F(MovieExport, TracksOfAFileAndOfItsSlowMotion)
{
    auto const turned = clip("turned.mp4", { .frameRate = 50, .frames = 100, .rotation = -90 });
    auto file = AVURLAsset::URLAssetWithURLOptions(urlOf(turned), nullptr);
    auto const video = firstTrack(*file, AVMediaTypeVideo);
    // The stored size before the turn, which the transform alone carries.
    EXPECT_EQ(video->naturalSize(), (CGSize { 170, 90 }));
    EXPECT_FLOAT_EQ(video->nominalFrameRate(), 50);
    // A quarter turn: the picture's x axis becomes its y axis.
    auto const t = video->preferredTransform();
    // For a quarter turn a and d are 0, b is plus or minus 1 and c is minus b.
    EXPECT_NEAR(t.a, 0, 1e-4);
    EXPECT_NEAR(t.d, 0, 1e-4);
    EXPECT_NEAR(std::abs(t.b), 1, 1e-4);
    EXPECT_NEAR(t.b, -t.c, 1e-4);
    // The clip's default options include one audio track.
    EXPECT_EQ(file->tracksWithMediaType(AVMediaTypeAudio)->count(), 1u);
    // 100 frames at 50 a second: 2 seconds.
    EXPECT_NEAR(CMTimeGetSeconds(file->duration()), 2, 0.05);

    auto const fast = clip("fast.mp4", { .frameRate = 120, .frames = 60 });
    auto slow = AVComposition::slowMotionOfFile(urlOf(fast));
    ASSERT_TRUE(slow);
    // 60 frames at 120 a second last 0.5 seconds; played at 30 a second, that is 120 / 30 = 4
    // times slower, 2 seconds long.
    EXPECT_DOUBLE_EQ(slow->slowdown(), 4);
    EXPECT_FLOAT_EQ(firstTrack(*slow, AVMediaTypeVideo)->nominalFrameRate(), 30);
    EXPECT_NEAR(CMTimeGetSeconds(slow->duration()), 2, 0.05);
    // A clip at 30 frames or fewer is not sped up.
    EXPECT_DOUBLE_EQ(AVComposition::slowMotionOfFile(urlOf(clip("plain.mp4", { .frameRate = 25, .frames = 10 })))->slowdown(), 1);
    // A file that is not there yields no composition.
    EXPECT_FALSE(AVComposition::slowMotionOfFile(urlOf(folder.path() / "missing.mp4")));
}

TEST_F(MovieExport, PresetsScaleDownToFitTheirBox)
{
    struct Case {
        char const* preset;
        CGSize natural;
        CGSize made;
    };
    // Each size shrinks by one factor until both sides fit the box: 1920 x 1080 into 640 x 480
    // takes a third, giving 640 x 360. The 171 x 91 row comes out at 170 x 90, one less on each
    // odd side.
    std::vector<Case> const cases {
        { AVAssetExportPresetHighestQuality, { 171, 91 }, { 170, 90 } },
        { AVAssetExportPresetHighestQuality, { 3840, 2160 }, { 3840, 2160 } },
        { AVAssetExportPreset1280x720, { 1920, 1080 }, { 1280, 720 } },
        { AVAssetExportPreset640x480, { 1920, 1080 }, { 640, 360 } },
        // A portrait picture fits the box turned.
        { AVAssetExportPreset960x540, { 1080, 1920 }, { 540, 960 } },
        { AVAssetExportPresetMediumQuality, { 1920, 1440 }, { 480, 360 } },
        { AVAssetExportPresetLowQuality, { 1000, 1000 }, { 240, 240 } },
        // Never enlarged.
        { AVAssetExportPreset1280x720, { 170, 90 }, { 170, 90 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(AVAssetExportSession::presetSize(c.preset, c.natural), c.made) << c.preset << " " << c.natural.width;
    // The passthrough preset has no size and gets no export session.
    EXPECT_FALSE(AVAssetExportSession::presetSize("AVAssetExportPresetPassthrough", { 170, 90 }));
    EXPECT_FALSE(AVAssetExportSession::exportSessionWithAssetPresetName(
        AVURLAsset::URLAssetWithURLOptions(urlOf(clip("a.mp4", { .frames = 5 })), nullptr), "AVAssetExportPresetPassthrough"));
    // Only local files are exported.
    EXPECT_FALSE(AVAssetExportSession::exportSessionWithAssetPresetName(
        AVURLAsset::URLAssetWithURLOptions(foundation::NSURL::URLWithString("https://example.com/a.mp4"), nullptr),
        AVAssetExportPresetHighestQuality));
}

TEST_F(MovieExport, RendersAnMpeg4FileIndexFirst)
{
    auto const source = clip("wide.mp4", { .width = 640, .height = 360, .frameRate = 25, .frames = 25 });
    auto session = AVAssetExportSession::exportSessionWithAssetPresetName(AVURLAsset::URLAssetWithURLOptions(urlOf(source), nullptr),
        AVAssetExportPresetLowQuality);
    ASSERT_TRUE(session);
    // Unknown until an export has run.
    EXPECT_EQ(session->status(), AVAssetExportSessionStatusUnknown);
    auto const output = folder.path() / "out.mp4";
    EXPECT_EQ(exportInto(*session, output), 1);
    EXPECT_EQ(session->status(), AVAssetExportSessionStatusCompleted);
    EXPECT_FALSE(session->error());
    auto const facts = testsupport::probeClip(output);
    // The low quality box halves 640 x 360.
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.height, 180);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
    // 25 frames at 25 a second: 1 second.
    EXPECT_NEAR(facts.seconds, 1, 0.05);
    // The index comes before the media data, as asked by setShouldOptimizeForNetworkUse.
    EXPECT_TRUE(facts.indexFirst);
}

TEST_F(MovieExport, ASlowMotionCompositionRendersLongerByItsFactor)
{
    auto const source = clip("fast.mp4", { .frameRate = 120, .frames = 60 });
    auto session = AVAssetExportSession::exportSessionWithAssetPresetName(AVComposition::slowMotionOfFile(urlOf(source)),
        AVAssetExportPresetHighestQuality);
    ASSERT_TRUE(session);
    auto const output = folder.path() / "slow.mp4";
    EXPECT_EQ(exportInto(*session, output), 1);
    ASSERT_EQ(session->status(), AVAssetExportSessionStatusCompleted) << session->error()->description();
    auto const facts = testsupport::probeClip(output);
    // The highest quality preset keeps the source's 170-pixel width.
    EXPECT_EQ(facts.width, 170);
    EXPECT_NEAR(facts.frameRate, 30, 0.01);
    // Half a second at 120 frames, four times slower: every picture shown once, for 2 seconds.
    EXPECT_EQ(facts.frames, 60);
    EXPECT_NEAR(facts.seconds, 2, 0.05);
    // The sound is stretched alike (AAC's frames round it up a little).
    EXPECT_NEAR(facts.audioSeconds, 2, 0.1);
}

TEST_F(MovieExport, FailuresAnswerOnceAndLeaveNoFile)
{
    auto const source = clip("a.mp4", { .frames = 10 });
    auto asset = AVURLAsset::URLAssetWithURLOptions(urlOf(source), nullptr);
    auto const there = folder.path() / "there.mp4";
    // Makes the "output there" row's path exist before its export.
    std::filesystem::copy_file(source, there);
    struct Case {
        char const* name;
        std::function<void()> arrange;
        Path output;
        std::string type;
        std::int64_t code;
    };
    // The injected error keeps its own code 7; the other two failures carry AVFoundation codes.
    std::vector<Case> const cases {
        { "injected", [] { AVAssetExportSession::failNextExport({ "test", 7, "injected" }); }, folder.path() / "i.mp4", AVFileTypeMPEG4, 7 },
        { "output there", [] { }, there, AVFileTypeMPEG4, AVErrorFileAlreadyExists },
        { "file type", [] { }, folder.path() / "q.mov", "com.apple.quicktime-movie", AVErrorOperationNotSupportedForAsset },
    };
    for (auto const& c : cases) {
        auto session = AVAssetExportSession::exportSessionWithAssetPresetName(asset, AVAssetExportPreset640x480);
        // Runs after the session is made and before the export, so the injected failure hits this
        // export.
        c.arrange();
        EXPECT_EQ(exportInto(*session, c.output, c.type), 1) << c.name;
        EXPECT_EQ(session->status(), AVAssetExportSessionStatusFailed) << c.name;
        ASSERT_TRUE(session->error()) << c.name;
        EXPECT_EQ(session->error()->code(), c.code) << c.name;
        // Only the file that was already there exists afterwards; no failure writes an output.
        EXPECT_EQ(std::filesystem::exists(c.output), c.output == there) << c.name;
    }
    // The injected failure was for one export only.
    auto session = AVAssetExportSession::exportSessionWithAssetPresetName(asset, AVAssetExportPreset640x480);
    // A later export of the same asset completes, showing the injected failure was used up.
    exportInto(*session, folder.path() / "after.mp4");
    EXPECT_EQ(session->status(), AVAssetExportSessionStatusCompleted);
}

TEST_F(MovieExport, ACancelledExportAnswersCancelled)
{
    auto session = AVAssetExportSession::exportSessionWithAssetPresetName(
        AVURLAsset::URLAssetWithURLOptions(urlOf(clip("a.mp4", { .frames = 10 })), nullptr), AVAssetExportPreset640x480);
    // Cancelled before the export starts: its handler still runs once, with Cancelled and no file.
    session->cancelExport();
    auto const output = folder.path() / "c.mp4";
    EXPECT_EQ(exportInto(*session, output), 1);
    EXPECT_EQ(session->status(), AVAssetExportSessionStatusCancelled);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(MovieExport, PlayerItemsOfAssets)
{
    auto const source = clip("fast.mp4", { .frameRate = 120, .frames = 12 });
    auto file = AVURLAsset::URLAssetWithURLOptions(urlOf(source), nullptr);
    auto item = AVPlayerItem::playerItemWithAsset(file);
    ASSERT_TRUE(item);
    // The item answers the very asset it was made from.
    EXPECT_EQ(item->asset(), file);
    EXPECT_EQ(item->URL()->path(), source.string());
    // A composition plays its file.
    auto slow = AVComposition::slowMotionOfFile(urlOf(source));
    // An item of the slow-motion composition points at its source file.
    EXPECT_EQ(AVPlayerItem::playerItemWithAsset(slow)->URL()->path(), source.string());
    // A null asset gives no item.
    EXPECT_FALSE(AVPlayerItem::playerItemWithAsset(nullptr));
}

}
