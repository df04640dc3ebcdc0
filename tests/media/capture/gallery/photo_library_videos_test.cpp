// The photo library stand-in's videos and creation requests: the movie of a video asset (a
// composition for a slow-motion one's current version), its player item, cloud videos, and
// assets made from data with a creation date.

#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/photo_library_store.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace photos;
using Path = std::filesystem::path;

// One answer of a video request as the main thread collected it; onMain records where the handler
// itself ran.
struct MovieAnswer {
    Ref<avfoundation::AVAsset> movie;
    Ref<foundation::NSDictionary> info;
    bool onMain { true };
};

class PhotoLibraryVideos : public testsupport::FreshProcessFixture {
protected:
    // Four files dated by library.json: fast.mp4 at 120 frames per second marked high frame rate,
    // plain.mp4 ordinary, far.mp4 held in the cloud with progress steps 0.5 and 1 every half
    // second, and still.png as a non-video.
    PhotoLibraryVideos()
    {
        media::registerGalleryClasses();
        testsupport::writeClip(device.path() / "fast.mp4", { .frameRate = 120, .frames = 12 });
        testsupport::writeClip(device.path() / "plain.mp4", { .frameRate = 25, .frames = 5 });
        testsupport::writeClip(device.path() / "far.mp4", { .frameRate = 25, .frames = 5 });
        std::ofstream(device.path() / "still.png", std::ios::binary) << testpictures::pngOf(testpictures::quadrants(8, 8));
        std::ofstream(device.path() / "library.json") << R"({"assets": {
            "fast.mp4": {"created": "2024-01-03T00:00:00Z", "subtypes": ["highFrameRate"]},
            "plain.mp4": {"created": "2024-01-02T00:00:00Z"},
            "far.mp4": {"created": "2024-01-04T00:00:00Z", "cloud": {"progress": [0.5, 1], "every": 0.5}},
            "still.png": {"created": "2024-01-01T00:00:00Z"}}})";
        // Every file has an entry and can be read, so seed must report nothing.
        EXPECT_TRUE(PhotoLibraryStore::shared().seed(device.path()).empty());
    }

    // Finds the seeded asset by its record's file name; null when no asset has that name.
    Ref<PHAsset> asset(std::string const& filename) const
    {
        for (auto const& a : PhotoLibraryStore::shared().assets())
            if (a->record().filename == filename)
                return a;
        return nullptr;
    }

    // Asks for the movie of the named asset with the given version and network access, and returns
    // every answer collected.
    std::vector<MovieAnswer> request(std::string const& filename, long version, bool network = true)
    {
        auto options = objc::make<PHVideoRequestOptions>();
        options->setVersion(version);
        options->setNetworkAccessAllowed(network);
        // Shared so the handler, which can run on another queue after this call has moved on,
        // keeps the vector alive.
        auto answers = std::make_shared<std::vector<MovieAnswer>>();
        PHImageManager::defaultManager()->requestAVAssetForVideo(asset(filename), options,
            [answers](Ref<avfoundation::AVAsset> movie, Ref<NSObject>, Ref<foundation::NSDictionary> info) {
                // Read on the handler's own thread; the answer itself is moved to the main queue
                // so the vector is only touched on the main thread.
                bool const onMain = dispatch::MainLoop::main().isMainThread();
                dispatch::mainQueue().async([=] { answers->push_back({ movie, info, onMain }); });
            });
        // Waits for the first answer, then runs the loop idle so a second answer would also arrive
        // and be counted by the caller.
        EXPECT_TRUE(runUntil([&] { return !answers->empty(); }));
        loop.runUntilIdle();
        return *answers;
    }

    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
};

TEST_F(PhotoLibraryVideos, TheMovieOfAVideoByVersion)
{
    struct Case {
        char const* filename;
        long version;
        bool composed;
    };
    // Only the current version of the high-frame-rate clip is a composition; its original and the
    // plain clip's current version are the file itself.
    std::vector<Case> const cases {
        { "fast.mp4", PHVideoRequestOptionsVersionCurrent, true },
        { "fast.mp4", PHVideoRequestOptionsVersionOriginal, false },
        { "plain.mp4", PHVideoRequestOptionsVersionCurrent, false },
    };
    for (auto const& c : cases) {
        auto const answers = request(c.filename, c.version);
        ASSERT_EQ(answers.size(), 1u) << c.filename;
        auto const& answer = answers[0];
        EXPECT_FALSE(answer.onMain) << "on the library's queue";
        auto composition = objc::ref_cast<avfoundation::AVComposition>(answer.movie);
        // Either way, the asset underneath must be a URL asset of the seeded file.
        auto file = objc::ref_cast<avfoundation::AVURLAsset>(composition ? composition->source() : answer.movie);
        ASSERT_TRUE(file) << c.filename;
        EXPECT_EQ(bool(composition), c.composed) << c.filename << " " << c.version;
        EXPECT_EQ(file->URL()->path(), asset(c.filename)->record().file.string());
        // For a composition the test expects a slowdown of 4.
        if (composition)
            EXPECT_DOUBLE_EQ(composition->slowdown(), 4);
    }
    // A picture is no video.
    auto const still = request("still.png", PHVideoRequestOptionsVersionCurrent);
    // A picture asked for as a video answers once, with no movie and an error in its info.
    ASSERT_EQ(still.size(), 1u);
    EXPECT_FALSE(still[0].movie);
    EXPECT_TRUE(still[0].info->objectForKey(PHImageErrorKey));
}

TEST_F(PhotoLibraryVideos, ACloudVideoComesOnlyWithNetworkAccessAfterItsDownload)
{
    // Without network access the cloud video answers at once with no movie and the in-cloud key
    // set.
    auto const without = request("far.mp4", PHVideoRequestOptionsVersionCurrent, false);
    ASSERT_EQ(without.size(), 1u);
    EXPECT_FALSE(without[0].movie);
    EXPECT_TRUE(without[0].info->objectForKey(PHImageResultIsInCloudKey));

    auto options = objc::make<PHVideoRequestOptions>();
    options->setNetworkAccessAllowed(true);
    std::vector<double> progress;
    // Progress is posted to the main queue so the vector is only touched there.
    options->setProgressHandler([&](double value, Ref<foundation::NSError>, Ref<foundation::NSDictionary>) {
        dispatch::mainQueue().async([&, value] { progress.push_back(value); });
    });
    Ref<avfoundation::AVPlayerItem> item;
    bool answered = false;
    PHImageManager::defaultManager()->requestPlayerItemForVideo(asset("far.mp4"), options,
        [&](Ref<avfoundation::AVPlayerItem> made, Ref<foundation::NSDictionary>) {
            dispatch::mainQueue().async([&, made] {
                item = made;
                answered = true;
            });
        });
    // Before loop time moves, the download has made no step, so no item can have come.
    loop.runUntilIdle();
    EXPECT_FALSE(answered);
    // Two half-second steps match the entry's "every" of 0.5, one per progress value.
    loop.advance(0.5);
    loop.advance(0.5);
    ASSERT_TRUE(runUntil([&] { return answered; }));
    // Progress reports the two values listed in library.json, in order.
    EXPECT_EQ(progress, (std::vector<double> { 0.5, 1 }));
    ASSERT_TRUE(item);
    // The player item plays the seeded file.
    EXPECT_EQ(item->URL()->path(), asset("far.mp4")->record().file.string());
}

TEST_F(PhotoLibraryVideos, CreationRequestsOfDataWithADate)
{
    // An empty date string leaves the JPEG without an EXIF date, so only setCreationDate can give
    // the asset its date.
    auto const jpeg = testpictures::jpegOf(testpictures::quadrants(20, 10), 90, 0, "");
    auto const png = testpictures::pngOf(testpictures::quadrants(8, 8));
    struct Case {
        char const* name;
        std::string bytes;
        bool succeeds;
        char const* extension;
    };
    // A JPEG and a PNG succeed and get an upper-case extension from their type; no resource or
    // text bytes fail the whole change.
    std::vector<Case> const cases {
        { "jpeg", jpeg, true, ".JPG" },
        { "png", png, true, ".PNG" },
        { "no resource", "", false, "" },
        { "not a picture", "text", false, "" },
    };
    for (auto const& c : cases) {
        std::string identifier;
        Ref<foundation::NSErrorSlot> error = objc::make<foundation::NSErrorSlot>();
        bool const saved = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWaitError(
            [&] {
                auto request = PHAssetCreationRequest::creationRequestForAsset();
                // Empty bytes mean the request is made but gets no resource.
                if (!c.bytes.empty()) {
                    auto data = foundation::NSData::create(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
                    request->addResourceWithTypeDataOptions(PHAssetResourceTypePhoto, data, objc::make<PHAssetResourceCreationOptions>());
                }
                // 1e9 seconds after 1970 must become the asset's date.
                request->setCreationDate(foundation::NSDate::dateWithTimeIntervalSince1970(1e9));
                identifier = request->placeholderForCreatedAsset()->localIdentifier();
            },
            error);
        EXPECT_EQ(saved, c.succeeds) << c.name;
        auto made = PhotoLibraryStore::shared().assetWithLocalIdentifier(identifier);
        EXPECT_EQ(bool(made), c.succeeds) << c.name;
        // A failed change leaves no asset and must fill the error slot.
        if (!made) {
            EXPECT_TRUE(error->error()) << c.name;
            continue;
        }
        EXPECT_EQ(made->record().file.extension(), c.extension) << c.name;
        EXPECT_DOUBLE_EQ(made->record().facts.created, 1e9) << c.name;
        auto stored = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(made->record().file);
        ASSERT_TRUE(stored);
        // The stored file holds the given bytes unchanged.
        EXPECT_EQ(std::string(stored->begin(), stored->end()), c.bytes) << c.name;
    }
    // Outside a change block nothing is requested.
    EXPECT_FALSE(PHAssetCreationRequest::creationRequestForAsset());
}

}
