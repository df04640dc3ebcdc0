// The picker's image manager with videos and saving: export names, the copy and the
// compression into the option's folder, slow-motion videos rendered first, the failures, and
// photos saved into the library.

#include "media/capture/common/picked_video_names.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/avfoundation/av_asset_export_session.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/register_uikit_classes.h"
#include "runtime/media/register_media_service_classes.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using namespace media;
using Path = std::filesystem::path;

// Counts the calls to each block rather than keeping a flag, so a test can tell one answer from a
// repeated one; path, message and error keep the values of the last answer.
struct ExportAnswer {
    int successes { 0 };
    int failures { 0 };
    std::string path;
    std::string message;
    Ref<foundation::NSError> error;
};

// Each case checks how the name is built: the library name's part before its first dot, then
// "_origin" for a copy or "_compressMedium" for a compression, then ".mp4" ("clip.final.mov" gives
// "clip_origin.mp4"). A name with no extension, a slash or backslash, a leading dot, or nothing at
// all falls back to the two numbers written one after the other: 1700000000000 and 42 give
// "170000000000042".
TEST(PickedVideoNames, FromTheLibraryNameOrTheTime)
{
    struct Case {
        char const* library;
        bool compressed;
        char const* name;
    };
    std::vector<Case> const cases {
        { "IMG_0005.MOV", false, "IMG_0005_origin.mp4" },
        { "IMG_0005.MOV", true, "IMG_0005_compressMedium.mp4" },
        { "clip.final.mov", false, "clip_origin.mp4" },
        { "noext", false, "170000000000042_origin.mp4" },
        { "../x.mov", true, "170000000000042_compressMedium.mp4" },
        { "a/b.mov", false, "170000000000042_origin.mp4" },
        { "a\\b.mov", false, "170000000000042_origin.mp4" },
        { ".hidden.mov", false, "170000000000042_origin.mp4" },
        { "", false, "170000000000042_origin.mp4" },
    };
    // Streaming the library name labels whichever case fails.
    for (auto const& c : cases)
        EXPECT_EQ(pickedVideoFilename(c.library, c.compressed, 1700000000000, 42), c.name) << c.library;
}

// Every test starts in a fresh process with a sandbox, a seeded photo library and a path context
// whose "_doc" root is the app folder's "doc" directory.
class PickerVideoExport : public testsupport::FreshProcessFixture {
protected:
    PickerVideoExport()
    {
        uikit::registerUIKitClasses();
        registerPickerClasses();
        runtime::media::registerMediaServiceClasses();
        // Four ordinary clips, each 10 frames at 25 frames a second, so 0.4 seconds long.
        for (auto const* name : { "a.mp4", "b.mp4", "c.mp4", "d.mp4" })
            testsupport::writeClip(device.path() / name, { .frameRate = 25, .frames = 10 });
        // 24 frames at 120 frames a second give 0.2 seconds of high-frame-rate footage, which the
        // library marks as slow motion.
        testsupport::writeClip(device.path() / "fast.mp4", { .frameRate = 120, .frames = 24 });
        // A still picture in the library, used to check that an asset that is not a video is
        // refused.
        std::ofstream(device.path() / "pic.jpg", std::ios::binary) << testpictures::jpegOf(testpictures::quadrants(20, 10), 90, 0, "");
        // Maps each device file to the filename the library reports, so tests look assets up by
        // names such as "IMG_0005.MOV" and never by the device file's own name.
        std::ofstream(device.path() / "library.json") << R"({"assets": {
            "a.mp4": {"filename": "IMG_0005.MOV"}, "b.mp4": {"filename": "clip.final.mov"},
            "c.mp4": {"filename": "noext"}, "d.mp4": {"filename": "../x.mov"},
            "fast.mp4": {"filename": "SLOW.MOV", "subtypes": ["highFrameRate"]}}})";
        // The fixture expects seeding to return an empty result.
        EXPECT_TRUE(photos::PhotoLibraryStore::shared().seed(device.path()).empty());
        manager->setPathContext(JTPathContext(app.path() / "www", app.path() / "doc"));
    }

    // Scans the library by reported filename and returns nullptr when nothing matches, which
    // callers then pass on as a null asset.
    Ref<photos::PHAsset> asset(std::string const& filename) const
    {
        for (auto const& a : photos::PhotoLibraryStore::shared().assets())
            if (a->record().filename == filename)
                return a;
        return nullptr;
    }

    // The "_doc/gallery_temp/" save path resolves under the app's doc folder, the same place
    // saved() points at; the flag chooses between a plain copy and a compression.
    void choose(bool compress)
    {
        auto option = objc::make<TGGalleryOption>();
        option->setSavePath("_doc/gallery_temp/");
        option->setVideoCompress(compress);
        manager->setOption(option);
    }

    // Exports and waits for the answer and for whatever else comes after it.
    ExportAnswer exportVideo(Ref<photos::PHAsset> video)
    {
        // The answer is shared because the blocks post their updates to the main queue and may run
        // after this call returns; counting on the main queue also keeps the updates on the thread
        // that reads them.
        auto answer = std::make_shared<ExportAnswer>();
        manager->getVideoOutputPathWithAssetSuccessFailure(video,
            [answer](std::string const& path) { dispatch::mainQueue().async([=] { ++answer->successes, answer->path = path; }); },
            [answer](std::string const& message, Ref<foundation::NSError> error) {
                dispatch::mainQueue().async([=] { ++answer->failures, answer->message = message, answer->error = error; });
            });
        // Waits only for the first answer. The drain and the idle loop that follow let a late
        // second answer, or cleanup such as deleting a temporary movie, land before the counts are
        // returned.
        EXPECT_TRUE(runUntil([&] { return answer->successes + answer->failures > 0; }));
        dispatch::drainGlobalQueues();
        loop.runUntilIdle();
        return *answer;
    }

    Path saved(std::string const& name) const { return app.path() / "doc" / "gallery_temp" / name; }

    // Collects the files in the sandbox's tmp folder whose names end in "video.mp4"; a missing
    // folder gives an empty list because the error is ignored.
    std::vector<Path> temporaryMovies() const
    {
        std::vector<Path> found;
        std::error_code ignored;
        for (auto const& entry : std::filesystem::directory_iterator(foundation::Sandbox::current()->tmp(), ignored))
            if (entry.path().string().ends_with("video.mp4"))
                found.push_back(entry.path());
        return found;
    }

    // The sandbox is declared first, so it exists before the folders and the manager are built and
    // is destroyed after them.
    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
    testsupport::ScratchFolder app;
    Ref<QNPKImageManager> manager = QNPKImageManager::manager();
};

TEST_F(PickerVideoExport, CopiesUnderTheLibraryNameAndFailsASecondCopy)
{
    choose(false);
    auto const first = exportVideo(asset("IMG_0005.MOV"));
    ASSERT_EQ(first.successes, 1) << first.message;
    EXPECT_EQ(first.failures, 0);
    EXPECT_EQ(first.path, "file://" + saved("IMG_0005_origin.mp4").string());
    EXPECT_EQ(manager->filename(), "IMG_0005.MOV");
    auto const bytes = [](Path const& path) { return foundation::NSFileManager::defaultManager().contentsOfFileAtPath(path).value(); };
    // The copy is byte for byte the device file.
    EXPECT_EQ(bytes(saved("IMG_0005_origin.mp4")), bytes(device.path() / "a.mp4"));

    // The same export again targets a file that the first copy already made, and it has to fail
    // with a Cocoa-domain error and without a success.
    auto const second = exportVideo(asset("IMG_0005.MOV"));
    EXPECT_EQ(second.successes, 0);
    ASSERT_EQ(second.failures, 1);
    EXPECT_EQ(second.message, "Video export failed");
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->domain(), foundation::NSCocoaErrorDomain);

    struct Case {
        char const* library;
        std::function<bool(std::string const&)> named;
    };
    // Names built from the time can't be predicted, so these cases only check their shape:
    // "_origin.mp4" at the end, a digit first, and for "noext" more than 15 characters.
    std::vector<Case> const cases {
        { "clip.final.mov", [](std::string const& name) { return name == "clip_origin.mp4"; } },
        { "noext", [](std::string const& name) { return name.ends_with("_origin.mp4") && name.size() > 15 && std::isdigit(name[0]); } },
        { "../x.mov", [](std::string const& name) { return name.ends_with("_origin.mp4") && std::isdigit(name[0]); } },
    };
    for (auto const& c : cases) {
        auto const answer = exportVideo(asset(c.library));
        ASSERT_EQ(answer.successes, 1) << c.library;
        // Strips the URL scheme so the result can be compared as a file path.
        auto const path = Path(answer.path.substr(std::string("file://").size()));
        EXPECT_EQ(path.parent_path(), saved("").parent_path()) << c.library;
        EXPECT_TRUE(c.named(path.filename().string())) << path;
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(PickerVideoExport, CompressesIntoAnMpeg4OfTheSameSize)
{
    choose(true);
    auto const answer = exportVideo(asset("IMG_0005.MOV"));
    ASSERT_EQ(answer.successes, 1) << answer.message;
    // The compression's own answer: a plain path.
    EXPECT_EQ(answer.path, saved("IMG_0005_compressMedium.mp4").string());
    auto const facts = testsupport::probeClip(answer.path);
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_EQ(facts.width, 170);
    EXPECT_EQ(facts.height, 90);
    // 10 frames at 25 frames a second give 0.4 seconds; compressing keeps the length.
    EXPECT_NEAR(facts.seconds, 0.4, 0.05);
}

TEST_F(PickerVideoExport, ASlowMotionVideoIsRenderedLongerAndItsTemporaryFileGoes)
{
    choose(false);
    auto const answer = exportVideo(asset("SLOW.MOV"));
    ASSERT_EQ(answer.successes, 1) << answer.message;
    EXPECT_EQ(answer.path, "file://" + saved("SLOW_origin.mp4").string());
    // The slow-motion file still takes the library name, "SLOW", as its stem.
    auto const facts = testsupport::probeClip(saved("SLOW_origin.mp4"));
    // A fifth of a second at 120 frames a second, played at 30.
    EXPECT_NEAR(facts.seconds, 0.8, 0.05);
    // The audio is stretched along with the video, with a looser tolerance.
    EXPECT_NEAR(facts.audioSeconds, 0.8, 0.1);
    // The rendered intermediate movie in tmp has to be gone once the answer is given.
    EXPECT_TRUE(temporaryMovies().empty());
}

TEST_F(PickerVideoExport, FailuresAnswerTheFailureBlockOnce)
{
    choose(true);
    // Injects one failing export session, so the slow-motion path fails; the test then checks that
    // only the failure block is called, once, and that no temporary movie is left behind.
    avfoundation::AVAssetExportSession::failNextExport({ "test", 1, "injected" });
    auto const failed = exportVideo(asset("SLOW.MOV"));
    EXPECT_EQ(failed.successes, 0);
    EXPECT_EQ(failed.failures, 1);
    EXPECT_EQ(failed.message, "Video export failed");
    EXPECT_TRUE(temporaryMovies().empty());

    // A picture and a null asset both fail before any export, with domain "gallery", code -100 and
    // the reason "unknown format".
    for (auto video : { asset("pic.jpg"), Ref<photos::PHAsset>() }) {
        auto const unusable = exportVideo(video);
        EXPECT_EQ(unusable.failures, 1);
        ASSERT_TRUE(unusable.error);
        EXPECT_EQ(unusable.error->domain(), "gallery");
        EXPECT_EQ(unusable.error->code(), -100);
        EXPECT_EQ(unusable.error->userInfo().asDictionary().find("reason")->asString(), "unknown format");
    }

    // The copy or compression step alone, on movies it cannot use.
    struct Step {
        bool compress;
        Ref<avfoundation::AVURLAsset> movie;
        char const* message;
    };
    // A file with a movie extension but text inside, so the compression has an asset it can't use.
    std::ofstream(app.path() / "text.mp4") << "no movie";
    auto const text = avfoundation::AVURLAsset::URLAssetWithURLOptions(foundation::NSURL::fileURLWithPath((app.path() / "text.mp4").string()), nullptr);
    // Calls the copy-or-compress step directly: the compression fails on the text file and the
    // copy fails on a null movie, each with its own message and neither with an error.
    std::vector<Step> const steps {
        { true, text, "Video compressd failed" },
        { false, nullptr, "Video export failed" },
    };
    for (auto const& step : steps) {
        choose(step.compress);
        auto answer = std::make_shared<ExportAnswer>();
        manager->qnExportAssetVideoSuccessFailure(step.movie, [answer](std::string const&) { dispatch::mainQueue().async([=] { ++answer->successes; }); },
            [answer](std::string const& message, Ref<foundation::NSError> error) {
                dispatch::mainQueue().async([=] { ++answer->failures, answer->message = message, answer->error = error; });
            });
        // Only waits for the first answer, with no drain afterwards.
        ASSERT_TRUE(runUntil([&] { return answer->failures + answer->successes > 0; }));
        EXPECT_EQ(answer->successes, 0) << step.message;
        EXPECT_EQ(answer->message, step.message);
        EXPECT_FALSE(answer->error) << step.message;
    }

    // A save path outside the app's folders maps no file to write.
    auto option = objc::make<TGGalleryOption>();
    // A path with no known root prefix maps to no file, and the export fails once.
    option->setSavePath("/etc/");
    manager->setOption(option);
    auto const outside = exportVideo(asset("IMG_0005.MOV"));
    EXPECT_EQ(outside.successes, 0);
    EXPECT_EQ(outside.failures, 1);
}

TEST_F(PickerVideoExport, PlayerItemsOfVideosComeOnTheLibrarysQueue)
{
    struct Case {
        char const* filename;
        bool composed;
    };
    // A plain video should be played as-is, while a slow-motion one should be played as a
    // composition that has been rendered.
    for (auto const& c : { Case { "IMG_0005.MOV", false }, Case { "SLOW.MOV", true } }) {
        struct Delivery {
            bool answered { false };
            bool onMain { true };
            Ref<avfoundation::AVPlayerItem> item;
        };
        auto delivery = std::make_shared<Delivery>();
        manager->getVideoWithAssetCompletion(asset(c.filename), [delivery](Ref<avfoundation::AVPlayerItem> item, Ref<foundation::NSDictionary>) {
            // Records the thread inside the completion itself, before moving to main, so the test
            // checks the thread that delivered the item.
            bool const onMain = dispatch::MainLoop::main().isMainThread();
            dispatch::mainQueue().async([=] { *delivery = { true, onMain, item }; });
        });
        ASSERT_TRUE(runUntil([&] { return delivery->answered; }));
        EXPECT_FALSE(delivery->onMain) << c.filename;
        ASSERT_TRUE(delivery->item) << c.filename;
        EXPECT_EQ(bool(objc::ref_cast<avfoundation::AVComposition>(delivery->item->asset())), c.composed) << c.filename;
        // In both cases the item's URL points at the library asset's own file.
        EXPECT_EQ(delivery->item->URL()->path(), asset(c.filename)->record().file.string());
    }
}

// Reuses the video fixture for its seeded library and its manager.
class PickerPhotoSaving : public PickerVideoExport { };

TEST_F(PickerPhotoSaving, AJpegDatedNowOrTheFailure)
{
    auto const jpeg = testpictures::jpegOf(testpictures::quadrants(40, 20), 100);
    auto const image = uikit::UIImage::imageWithData(foundation::NSData::create(foundation::NSData::Bytes(jpeg.begin(), jpeg.end())));
    ASSERT_TRUE(image);
    auto const before = photos::PhotoLibraryStore::shared().assets().size();
    struct Saved {
        bool answered { false };
        bool onMain { false };
        Ref<photos::PHAsset> asset;
        Ref<foundation::NSError> error;
    };
    // Unlike the video helpers, the completion writes its result directly, so onMain reports the
    // thread the save answered on.
    auto save = [&](Ref<uikit::UIImage> picture) {
        auto saved = std::make_shared<Saved>();
        manager->savePhotoWithImageAssetCompletion(picture, [saved](Ref<photos::PHAsset> asset, Ref<foundation::NSError> error) {
            *saved = { true, dispatch::MainLoop::main().isMainThread(), asset, error };
        });
        EXPECT_TRUE(runUntil([&] { return saved->answered; }));
        return *saved;
    };
    auto const done = save(image);
    EXPECT_TRUE(done.onMain);
    EXPECT_FALSE(done.error);
    ASSERT_TRUE(done.asset);
    EXPECT_EQ(photos::PhotoLibraryStore::shared().assets().size(), before + 1);
    // The new asset is dated within five seconds of now.
    EXPECT_NEAR(done.asset->record().facts.created, foundation::NSDate::date()->timeIntervalSince1970(), 5);
    auto const stored = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(done.asset->record().file);
    ASSERT_TRUE(stored);
    // The stored file equals the image encoded again as JPEG at 0.9 quality, not the original
    // bytes at quality 100.
    EXPECT_EQ(*stored, image->jpegData(0.9)->bytes());

    // A null image gives an error and no asset, and the library does not grow.
    auto const failed = save(nullptr);
    EXPECT_TRUE(failed.onMain);
    EXPECT_TRUE(failed.error);
    EXPECT_FALSE(failed.asset);
    EXPECT_EQ(photos::PhotoLibraryStore::shared().assets().size(), before + 1);

    // The plain form hears the same.
    bool heard = false;
    Ref<foundation::NSError> error;
    // The form without an asset reports an error for a null image too.
    manager->savePhotoWithImageCompletion(nullptr, [&](Ref<foundation::NSError> e) { heard = true, error = e; });
    ASSERT_TRUE(runUntil([&] { return heard; }));
    EXPECT_TRUE(error);
}

}
