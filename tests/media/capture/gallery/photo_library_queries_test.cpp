// The photo library stand-in's queries: collections from library.json, fetch options, image and
// data requests answered on the main queue, downloads of cloud assets on the clock, limited
// access and the observers of changes.

#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_sort_descriptor.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/photos/ph_collection.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/photo_library_store.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

using namespace photos;
using foundation::NSNumber;
using Path = std::filesystem::path;

// Writes in binary mode so the picture bytes land unchanged. The temporary stream closes at the
// end of the statement, so each file is complete before the store is seeded.
void putQueryFile(Path const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Test observer for library changes. It counts calls and records whether the latest call ran off
// the main thread.
class ChangeListener : public NSObject {
    OBJC_CLASS(ChangeListener, NSObject)
public:
    // Binds the selector to the member so the library can reach the listener through the object
    // runtime, by selector.
    static void defineMethods(objc::ClassBuilder<ChangeListener>& b) { b.method("photoLibraryDidChange:", &ChangeListener::photoLibraryDidChange); }
    ChangeListener() = default;
    void photoLibraryDidChange(Ref<PHChange>)
    {
        // Overwritten on every call, so this reflects only the most recent notification.
        offMain = !dispatch::MainLoop::main().isMainThread();
        ++changes;
    }
    // Atomic because the test reads these on the main thread while notifications arrive on another
    // thread, as the limited-access test expects.
    std::atomic<int> changes { 0 };
    std::atomic<bool> offMain { false };
};

OBJC_DEFINE_CLASS(ChangeListener)

std::vector<std::string> titles(Ref<PHFetchResult> const& result)
{
    // Titles in fetch order, since the expectations compare ordered vectors. Every object in the
    // result is taken to be a collection.
    std::vector<std::string> names;
    for (auto const& object : result->objects())
        names.push_back(static_cast<PHCollection const&>(*object).localizedTitle());
    return names;
}

std::vector<std::string> filenames(Ref<PHFetchResult> const& result)
{
    // Asset filenames in fetch order; the order checks sorting, not just membership.
    std::vector<std::string> names;
    for (auto const& object : result->objects())
        names.push_back(static_cast<PHAsset const&>(*object).record().filename);
    return names;
}

bool isSet(Ref<foundation::NSDictionary> const& info, char const* key)
{
    // True only when the key holds an NSNumber whose boolValue is true. A missing key or a value
    // of another type gives false.
    auto const* number = dynamic_cast<NSNumber const*>(info->objectForKey(key).get());
    return number && number->boolValue();
}

// The fixture also supplies the `loop` that the tests run and whose clock they advance.
class PhotoLibraryQueries : public testsupport::FreshProcessFixture {
protected:
    PhotoLibraryQueries()
    {
        // Classes are registered before any objc::make of them in the tests below.
        media::registerGalleryClasses();
        objc::registerClass<ChangeListener>();
        using testpictures::quadrants;
        // The creation dates order the assets: a_old 2020, b_mid 2022 from library.json, c_new
        // 2024. The a_old JPEG is 400 x 200 and, as the image tests show, stored on its side.
        putQueryFile(device.path() / "a_old.jpg", testpictures::jpegOf(quadrants(400, 200), 90, 6, "2020:01:01 00:00:00"));
        putQueryFile(device.path() / "b_mid.png", testpictures::pngOf(quadrants(60, 30)));
        putQueryFile(device.path() / "c_new.jpg", testpictures::jpegOf(quadrants(80, 40), 90, 0, "2024:01:01 00:00:00"));
        // Library description: the camera roll's title, per-asset metadata (c_new lives in the
        // cloud, with three progress steps, a report every 0.5 s and one failed download), albums
        // including a nested folder, and the initial limited selection.
        putQueryFile(device.path() / "library.json", R"({
            "cameraRoll": "All Photos",
            "assets": {"b_mid.png": {"created": "2022-01-01T00:00:00Z"},
                       "c_new.jpg": {"cloud": {"progress": [0.25, 0.75, 1], "every": 0.5, "fails": 1}}},
            "albums": [
                {"title": "Trips", "assets": ["c_new.jpg", "a_old.jpg"]},
                {"title": "Hidden", "subtype": 205, "assets": ["b_mid.png"]},
                {"title": "Shared", "subtype": 101, "estimatedAssetCount": 9, "assets": []},
                {"title": "Folder", "albums": [{"title": "Inner", "assets": ["b_mid.png"]}]}
            ],
            "limited": ["c_new.jpg"]})");
        // seed's result is expected empty; otherwise later expectations would fail for reasons
        // unrelated to the query under test.
        EXPECT_TRUE(PhotoLibraryStore::shared().seed(device.path()).empty());
    }

    // Indexes the store's asset order; the tests treat 0 as a_old, 1 as b_mid and 2 as c_new. at()
    // throws on a bad index.
    Ref<PHAsset> asset(std::size_t index) const { return PhotoLibraryStore::shared().assets().at(index); }

    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
};

TEST_F(PhotoLibraryQueries, CollectionsAndFetchOptions)
{
    // Smart albums are the camera roll, titled from cameraRoll, and Hidden. The roll's estimate of
    // 3 counts every seeded asset.
    auto const smart = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeSmartAlbum, PHAssetCollectionSubtypeAny, nullptr);
    EXPECT_EQ(titles(smart), (std::vector<std::string> { "All Photos", "Hidden" }));
    auto const& roll = static_cast<PHAssetCollection const&>(*smart->firstObject());
    EXPECT_EQ(roll.assetCollectionSubtype(), PHAssetCollectionSubtypeSmartAlbumUserLibrary);
    EXPECT_EQ(roll.estimatedAssetCount(), 3);

    // Albums in folders count; a subtype picks its own.
    EXPECT_EQ(titles(PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeAlbum, PHAssetCollectionSubtypeAny, nullptr)),
        (std::vector<std::string> { "Trips", "Shared", "Inner" }));
    // The subtype filter leaves only Shared. Its estimatedAssetCount comes straight from the JSON
    // (9) although fetching its assets yields 0.
    auto const shared = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeAlbum, PHAssetCollectionSubtypeAlbumCloudShared, nullptr);
    ASSERT_EQ(shared->count(), 1u);
    EXPECT_EQ(static_cast<PHAssetCollection const&>(*shared->firstObject()).estimatedAssetCount(), 9);
    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollectionOptions(shared->firstObject(), nullptr)->count(), 0u);

    // The top level holds user albums and folders, no smart albums.
    auto const top = PHCollection::fetchTopLevelUserCollectionsWithOptions(nullptr);
    // At the top level the folder appears in place of its inner album. lastObject is therefore
    // Folder, whose children are just Inner.
    EXPECT_EQ(titles(top), (std::vector<std::string> { "Trips", "Shared", "Folder" }));
    EXPECT_EQ(titles(PHCollection::fetchCollectionsInCollectionListOptions(top->lastObject(), nullptr)), std::vector<std::string> { "Inner" });

    // mediaType is the single predicate argument, also used as the pixel width 80 for the other
    // key. An empty ascending means no sort descriptor.
    struct Case {
        char const* name;
        char const* format;
        long mediaType;
        std::optional<bool> ascending;
        std::vector<std::string> expected;
    };
    // With no sort, assets come oldest first (a, b, c), the same order as ascending creationDate.
    std::vector<Case> const cases {
        { "no options", nullptr, 0, std::nullopt, { "a_old.jpg", "b_mid.png", "c_new.jpg" } },
        { "newest first", nullptr, 0, false, { "c_new.jpg", "b_mid.png", "a_old.jpg" } },
        { "images", "mediaType == %ld", PHAssetMediaTypeImage, false, { "c_new.jpg", "b_mid.png", "a_old.jpg" } },
        { "videos", "mediaType == %ld", PHAssetMediaTypeVideo, std::nullopt, {} },
        { "another key finds nothing", "pixelWidth == %ld", 80, std::nullopt, {} },
    };
    // Trips is the first regular album.
    auto const trips = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeAlbum, PHAssetCollectionSubtypeAlbumRegular, nullptr)->firstObject();
    for (auto const& c : cases) {
        auto options = objc::make<PHFetchOptions>();
        if (c.format)
            options->setPredicate(foundation::NSPredicate::predicateWithFormatArgumentArray(c.format,
                foundation::NSArray::create({ NSNumber::numberWithLongLong(c.mediaType) })));
        if (c.ascending)
            options->setSortDescriptors(foundation::NSArray::create({ foundation::NSSortDescriptor::sortDescriptorWithKeyAscending("creationDate", *c.ascending) }));
        // nullptr is passed when a case sets nothing, so the no-options path is exercised. The
        // album fetch below always gets the options object, empty or not.
        EXPECT_EQ(filenames(PHAsset::fetchAssetsWithOptions(c.format || c.ascending ? options : nullptr)), c.expected) << c.name;
        // Trips lists c_new before a_old, yet the expectation is the library's order minus b_mid.
        // Album fetches therefore follow the same ordering as whole-library fetches.
        auto inTrips = c.expected;
        std::erase(inTrips, "b_mid.png");
        EXPECT_EQ(filenames(PHAsset::fetchAssetsInAssetCollectionOptions(trips, options)), inTrips) << c.name;
    }
    // Only the == form yields a predicate; a > comparison gives a null one.
    EXPECT_FALSE(foundation::NSPredicate::predicateWithFormatArgumentArray("mediaType > %ld", foundation::NSArray::create({ NSNumber::numberWithInt(1) })));

    // The unknown identifier "none" is skipped rather than failing the fetch.
    auto const byId = PHAsset::fetchAssetsWithLocalIdentifiersOptions(
        foundation::NSArray::create({ foundation::NSString::create(asset(2)->localIdentifier()), foundation::NSString::create("none") }), nullptr);
    EXPECT_EQ(filenames(byId), std::vector<std::string> { "c_new.jpg" });
}

TEST_F(PhotoLibraryQueries, ImagesComeDegradedThenFinalOnTheMainQueue)
{
    struct Delivery {
        int width, height;
        bool degraded;
        bool onMain;
    };
    // Runs the main loop until a non-degraded result arrives, then returns every delivery in
    // arrival order.
    auto request = [&](long mode, CGSize target, long contentMode) {
        auto options = objc::make<PHImageRequestOptions>();
        options->setDeliveryMode(mode);
        std::vector<Delivery> deliveries;
        bool finished = false;
        PHImageManager::defaultManager()->requestImageForAsset(asset(0), target, contentMode, options, [&](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary> info) {
            deliveries.push_back({ image->pixelWidth(), image->pixelHeight(), isSet(info, PHImageResultIsDegradedKey), dispatch::MainLoop::main().isMainThread() });
            finished = !deliveries.back().degraded;
        });
        EXPECT_TRUE(loop.runUntil([&] { return finished; }));
        return deliveries;
    };
    // Stored 400 x 200 lying on its side: shown 200 x 400.
    auto const opportunistic = request(PHImageRequestOptionsDeliveryModeOpportunistic, { 100, 100 }, PHImageContentModeAspectFit);
    ASSERT_EQ(opportunistic.size(), 2u);
    EXPECT_TRUE(opportunistic[0].degraded && opportunistic[0].onMain);
    EXPECT_EQ(opportunistic[0].width, 12);
    EXPECT_EQ(opportunistic[1].width, 50);
    EXPECT_EQ(opportunistic[1].height, 100);
    EXPECT_TRUE(opportunistic[1].onMain);

    // Aspect fill covers the target: scale 0.5 gives 100 x 200.
    auto const fill = request(PHImageRequestOptionsDeliveryModeHighQualityFormat, { 100, 100 }, PHImageContentModeAspectFill);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].width, 100);
    EXPECT_EQ(fill[0].height, 200);
    // The maximum size ignores scaling and returns the full shown 200 x 400.
    auto const whole = request(PHImageRequestOptionsDeliveryModeHighQualityFormat, PHImageManagerMaximumSize, PHImageContentModeAspectFit);
    EXPECT_EQ(whole[0].width, 200);
    EXPECT_EQ(whole[0].height, 400);

    // Another queue for the results: they come there.
    dispatch::ConcurrentQueue elsewhere;
    // A static setting, so it also applies to requests made after this one in the process.
    PHImageManager::setResultQueue(&elsewhere);
    std::atomic<bool> offMain { false };
    std::atomic<int> answers { 0 };
    // With no options, two answers still come (a degraded one and a final one), both on the other
    // queue.
    PHImageManager::defaultManager()->requestImageForAsset(asset(1), { 10, 10 }, PHImageContentModeAspectFit, nullptr, [&](Ref<uikit::UIImage>, Ref<foundation::NSDictionary>) {
        offMain = !dispatch::MainLoop::main().isMainThread();
        ++answers;
    });
    // Runs the queued work to completion so the counters can be read without running the main
    // loop.
    dispatch::drainGlobalQueues();
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(offMain);
}

TEST_F(PhotoLibraryQueries, DataAndCancelledRequests)
{
    std::string uti;
    long orientation = -1;
    std::size_t length = 0;
    // Data requests return the file's raw bytes: the length equals the file size, with the type
    // and stored orientation reported alongside.
    PHImageManager::defaultManager()->requestImageDataForAsset(asset(0), nullptr,
        [&](Ref<foundation::NSData> data, std::string const& type, long turned, Ref<foundation::NSDictionary>) {
            length = data->length();
            uti = type;
            orientation = turned;
        });
    // orientation starts at -1, so a non-negative value shows the handler ran.
    ASSERT_TRUE(loop.runUntil([&] { return orientation >= 0; }));
    EXPECT_EQ(uti, "public.jpeg");
    EXPECT_EQ(orientation, uikit::UIImageOrientationRight);
    EXPECT_EQ(length, std::filesystem::file_size(device.path() / "a_old.jpg"));

    int calls = 0;
    // hadImage starts true so the later check proves the handler itself cleared it.
    bool cancelled = false, hadImage = true;
    auto const manager = PHImageManager::defaultManager();
    auto const id = manager->requestImageForAsset(asset(1), { 10, 10 }, PHImageContentModeAspectFit, nullptr, [&](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary> info) {
        ++calls;
        cancelled = isSet(info, PHImageCancelledKey);
        hadImage = bool(image);
    });
    EXPECT_GT(id, 0);
    // Cancelled immediately after the request; the handler is still called exactly once, with the
    // cancelled flag set and no image.
    manager->cancelImageRequest(id);
    // Both queues are drained so any late delivery would have arrived, which makes the count of 1
    // meaningful.
    dispatch::drainGlobalQueues();
    loop.runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(hadImage);
}

TEST_F(PhotoLibraryQueries, CloudAssetsDownloadOnTheClockAfterTheirFailures)
{
    auto const cloud = asset(2);
    auto options = objc::make<PHImageRequestOptions>();
    options->setDeliveryMode(PHImageRequestOptionsDeliveryModeHighQualityFormat);

    struct Answer {
        bool image, inCloud, error;
    };
    std::vector<Answer> answers;
    auto handler = [&](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary> info) {
        answers.push_back({ bool(image), isSet(info, PHImageResultIsInCloudKey), bool(info->objectForKey(PHImageErrorKey)) });
    };
    // Without network access the cloud asset answers once: no image, in-cloud flag set.
    PHImageManager::defaultManager()->requestImageForAsset(cloud, { 40, 40 }, PHImageContentModeAspectFit, options, handler);
    ASSERT_TRUE(loop.runUntil([&] { return answers.size() == 1; }));
    EXPECT_FALSE(answers[0].image);
    EXPECT_TRUE(answers[0].inCloud);

    std::mutex mutex;
    std::vector<double> progress;
    std::atomic<bool> progressOnMain { false };
    // Drains first so pending progress reports land, then copies the vector under the mutex,
    // because the handler runs off the main thread.
    auto reported = [&] {
        dispatch::drainGlobalQueues();
        std::lock_guard guard(mutex);
        return progress;
    };
    options->setNetworkAccessAllowed(true);
    options->setProgressHandler([&](double value, Ref<foundation::NSError> error, Ref<foundation::NSDictionary>) {
        progressOnMain = progressOnMain || dispatch::MainLoop::main().isMainThread();
        std::lock_guard guard(mutex);
        // Errors are stored as -1 so failures and values share one ordered record.
        progress.push_back(error ? -1 : value);
    });
    // The first download fails with its first report.
    PHImageManager::defaultManager()->requestImageForAsset(cloud, { 40, 40 }, PHImageContentModeAspectFit, options, handler);
    // Reports come every 0.5 s: none at 0.49 s. At 0.5 s the first step 0.25 arrives, then the
    // single configured failure, and the request answers with an error.
    loop.advance(0.49);
    EXPECT_TRUE(reported().empty());
    loop.advance(0.01);
    EXPECT_EQ(reported(), (std::vector<double> { 0.25, -1 }));
    ASSERT_TRUE(loop.runUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1].error);
    EXPECT_FALSE(answers[1].image);

    // The next one reports each value on the clock, then answers with the image.
    PHImageManager::defaultManager()->requestImageForAsset(cloud, { 40, 40 }, PHImageContentModeAspectFit, options, handler);
    // The retry reports 0.25 at 0.5 s and 0.75 at 1.0 s. The image waits for the third step, 1.0,
    // at 1.5 s.
    loop.advance(1.0);
    EXPECT_EQ(reported(), (std::vector<double> { 0.25, -1, 0.25, 0.75 }));
    // Running until idle does not advance the clock, so the final answer cannot arrive here.
    loop.runUntilIdle();
    EXPECT_EQ(answers.size(), 2u) << "not before the last report";
    loop.advance(0.5);
    ASSERT_TRUE(loop.runUntil([&] { return answers.size() == 3; }));
    EXPECT_TRUE(answers[2].image);
    EXPECT_FALSE(answers[2].inCloud);
    EXPECT_EQ(reported().back(), 1.0);
    EXPECT_FALSE(progressOnMain);
}

TEST_F(PhotoLibraryQueries, LimitedAccessShowsItsSelectionAndObserversHearChanges)
{
    auto const every = PHAsset::fetchAssetsWithOptions(nullptr);
    EXPECT_EQ(every->count(), 3u);
    // Limited access narrows fetches to library.json's limited list, and the roll's estimate
    // follows it down to 1.
    foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::limited);
    EXPECT_EQ(filenames(PHAsset::fetchAssetsWithOptions(nullptr)), std::vector<std::string> { "c_new.jpg" });
    auto const roll = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeSmartAlbum,
        PHAssetCollectionSubtypeSmartAlbumUserLibrary, nullptr)->firstObject();
    EXPECT_EQ(static_cast<PHAssetCollection const&>(*roll).estimatedAssetCount(), 1);

    auto listener = objc::make<ChangeListener>();
    auto library = PHPhotoLibrary::sharedPhotoLibrary();
    library->registerChangeObserver(listener);
    // Sets what the picker will choose. Presenting it applies the choice at once, since the fetch
    // below sees it before any draining, and then notifies observers off the main thread.
    PHPhotoLibrary::setLimitedLibraryPickerChoice({ asset(0)->localIdentifier(), asset(1)->localIdentifier() });
    library->presentLimitedLibraryPickerFromViewController(nullptr);
    EXPECT_EQ(filenames(PHAsset::fetchAssetsInAssetCollectionOptions(roll, nullptr)), (std::vector<std::string> { "a_old.jpg", "b_mid.png" }));
    dispatch::drainGlobalQueues();
    ASSERT_TRUE(loop.runUntil([&] { return listener->changes == 1; }));
    EXPECT_TRUE(listener->offMain);

    // After unregistering, the empty selection produces no notification and leaves no visible
    // assets.
    library->unregisterChangeObserver(listener);
    PHPhotoLibrary::changeLimitedSelection({});
    dispatch::drainGlobalQueues();
    EXPECT_EQ(listener->changes, 1);
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(nullptr)->count(), 0u);
}

}
