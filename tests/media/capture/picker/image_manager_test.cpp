// The picker's image manager: its text tables, albums over a library.json, target sizes, the
// upright redraw, the cloud branch of an image request, and crop handlers set while a queue
// calls them.

#include "media/capture/common/picker_screen_metrics.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/qnpk_image_picker_config.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/photo_library_store.h"
#include "platform/photos/video_poster.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_screen.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace media;
using Path = std::filesystem::path;

// Writes the bytes verbatim in binary mode and replaces any earlier file of that name. The unnamed
// stream is destroyed at the end of the statement, so the file is flushed and closed before the
// next line reads it.
void putPickerFile(Path const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Each test gets a fresh process fixture. The sandbox and the scratch folder that holds the
// device's photo files are members, built before the constructor body runs and torn down with the
// test.
class PickerImageManager : public testsupport::FreshProcessFixture {
protected:
    // Registration comes first because every test below makes picker, UIKit or drawing objects
    // through the registry.
    PickerImageManager()
    {
        uikit::registerUIKitClasses();
        // The cloud branch redraws into an image context.
        uikit::registerDrawingClasses();
        registerPickerClasses();
    }

    // The tests lean on the three pictures' fixed sizes and dates: a.jpg is 300 x 100 dated 2020,
    // b.jpg is 40 x 40 dated 2021, and c.png is 20 x 10 with no date written. The given
    // library.json then says which records, albums and cloud states the store builds over them.
    void seed(std::string const& library)
    {
        using testpictures::quadrants;
        putPickerFile(device.path() / "a.jpg", testpictures::jpegOf(quadrants(300, 100), 90, 0, "2020:01:01 00:00:00"));
        putPickerFile(device.path() / "b.jpg", testpictures::jpegOf(quadrants(40, 40), 90, 0, "2021:01:01 00:00:00"));
        putPickerFile(device.path() / "c.png", testpictures::pngOf(quadrants(20, 10)));
        putPickerFile(device.path() / "library.json", library);
        // The store reads the folder only here, so the pictures and library.json must all be
        // written before this call.
        PhotoLibraryStore().seed(device.path());
    }
    // A static member named like the store type. Inside the fixture the unqualified name means
    // this accessor, which is why the return type spells out the namespace.
    static photos::PhotoLibraryStore& PhotoLibraryStore() { return photos::PhotoLibraryStore::shared(); }
    // A linear scan over the store's assets that compares each record's filename exactly. The
    // first match wins, and nullptr comes back when none matches.
    Ref<photos::PHAsset> asset(std::string const& filename)
    {
        for (auto const& a : PhotoLibraryStore().assets())
            if (a->record().filename == filename)
                return a;
        return nullptr;
    }

    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
};

// Each value is fed to both converters, once as seconds and once as bytes. Durations are minutes
// and seconds with no hour field, so 3600 reads 60:00 and 104857 reads 1747:37. Sizes switch from
// B to K at 1024 and from K to M at a tenth of 1048576, which is 104857.6: 104857 gives 102K and
// 104858 gives 0.1M. 3600 / 1024 is about 3.5 and reads 4K.
TEST_F(PickerImageManager, TextTables)
{
    struct Case {
        long value;
        char const* duration;
        char const* size;
    };
    std::vector<Case> const cases {
        { 5, "0:05", "5B" },
        { 45, "0:45", "45B" },
        { 65, "1:05", "65B" },
        { 3600, "60:00", "4K" },
        { 1023, "17:03", "1023B" },
        { 1024, "17:04", "1K" },
        { 104857, "1747:37", "102K" },
        { 104858, "1747:38", "0.1M" },
    };
    // Streaming the value into each expectation names the failing case in the output.
    for (auto const& c : cases) {
        EXPECT_EQ(QNPKImageManager::getNewTimeFromDurationSecond(c.value), c.duration) << c.value;
        EXPECT_EQ(QNPKImageManager::getBytesFromDataLength(c.value), c.size) << c.value;
    }
}

TEST_F(PickerImageManager, AlbumsOverALibrary)
{
    // The records of c.png and b.jpg are renamed x.GIF and x.gif. The other albums cover an empty
    // one with only an estimate, two with special subtypes, and a folder that holds an inner
    // album.
    seed(R"({"assets": {"c.png": {"filename": "x.GIF"}, "b.jpg": {"filename": "x.gif"}},
        "albums": [{"title": "Trips", "assets": ["a.jpg"]}, {"title": "Empty", "estimatedAssetCount": 4, "assets": []},
                   {"title": "Hidden", "subtype": 205, "assets": ["a.jpg"]}, {"title": "Deleted", "subtype": 1000000201, "assets": ["b.jpg"]},
                   {"title": "Folder", "albums": [{"title": "Inner", "assets": ["b.jpg"]}]}]})");
    auto const manager = QNPKImageManager::manager();
    // The album models make their items with the configuration's switches.
    QNPKImagePickerConfig::sharedInstance()->setAllowPickingImage(true);
    QNPKImagePickerConfig::sharedInstance()->setAllowPickingVideo(true);
    std::vector<std::string> names;
    bool firstIsRoll = false;
    // The completion is read straight after the call, with no loop run, so in this setup it must
    // run before getAllAlbums returns. Index 0 is read without a count check because the camera
    // roll is expected first.
    manager->getAllAlbums(true, true, true, [&](Ref<foundation::NSArray> albums) {
        for (unsigned long i = 0; i < albums->count(); ++i)
            names.push_back(static_cast<QNPKAlbumModel const&>(*albums->objectAtIndex(i)).name());
        firstIsRoll = static_cast<QNPKAlbumModel const&>(*albums->objectAtIndex(0)).isCameraRoll();
    });
    // Folders themselves, empty albums, the hidden and the recently deleted are left out.
    EXPECT_EQ(names, (std::vector<std::string> { "Recents", "Trips" }));
    EXPECT_TRUE(firstIsRoll);

    Ref<QNPKAlbumModel> roll;
    manager->getCameraRollAlbum(true, true, true, [&](Ref<QNPKAlbumModel> album) { roll = album; });
    ASSERT_TRUE(roll);
    // All three seeded files are in the roll, whatever albums they belong to.
    EXPECT_EQ(roll->count(), 3);
    std::vector<unsigned long> types;
    // The expected types show that the type follows the record's name as given: x.GIF counts as a
    // GIF, while x.gif counts as a photo.
    for (unsigned long i = 0; i < roll->models()->count(); ++i)
        types.push_back(static_cast<QNPKAssetModel const&>(*roll->models()->objectAtIndex(i)).type());
    // Newest first: x.GIF (the file's date), x.gif, a.jpg.
    EXPECT_EQ(types, (std::vector<unsigned long> { QNPKAssetMediaTypeGif, QNPKAssetMediaTypePhoto, QNPKAssetMediaTypePhoto }));

    // Neither allowed: only videos are listed, and there are none here.
    names.clear();
    // With both switches false, the completion resizes names to the album count. An empty vector
    // therefore means no album at all, not even the camera roll.
    manager->getAllAlbums(false, false, true, [&](Ref<foundation::NSArray> albums) { names.resize(albums->count()); });
    EXPECT_TRUE(names.empty());
    // The same switches refuse a photo asset outright and give a null model.
    EXPECT_FALSE(manager->assetModelWithAsset(asset("a.jpg"), false, false));
}

TEST_F(PickerImageManager, AnEmptyLibraryNeverCallsTheCameraRollCompletion)
{
    // seed writes and loads a library. The folder is then removed and the store reseeded from an
    // empty path, which leaves it with no assets at all.
    seed(R"({})");
    std::filesystem::remove_all(device.path());
    PhotoLibraryStore().seed({});
    bool called = false;
    // Checked straight after the call: with no assets the completion is not called, so a caller
    // waiting on it has nothing to wait for.
    QNPKImageManager::manager()->getCameraRollAlbum(true, true, true, [&](Ref<QNPKAlbumModel>) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(PickerImageManager, SlowMotionIsTheHighFrameRateSubtypeAlone)
{
    // The first case sets the flag alone and counts as slow motion. The second adds the lowest bit
    // and does not, so the model compares the whole subtype mask rather than testing one bit.
    for (auto [subtypes, slow] : { std::pair { 0x20000ul, true }, std::pair { 0x20001ul, false } }) {
        // The record is built by hand, outside the store, with an empty path.
        photos::PHAsset::Record record { "id", "clip.mov", {}, { .mediaType = photos::PHAssetMediaTypeVideo } };
        record.subtypes = subtypes;
        auto const model = QNPKAssetModel::modelWithAssetTypeTimeLength(photos::PHAsset::create(record), QNPKAssetMediaTypeVideo, "0:01");
        EXPECT_EQ(model->isSlowMotionVideo(), slow) << subtypes;
    }
}

TEST_F(PickerImageManager, TargetSizes)
{
    seed(R"({})");
    auto const manager = QNPKImageManager::manager();
    auto& metrics = PickerScreenMetrics::shared();
    // Bounds are set before the column number, since the thumbnail checked next is derived from
    // this width.
    uikit::UIScreen::mainScreen()->setBounds({ { 0, 0 }, { 375, 667 } });
    manager->setPhotoPreviewMaxWidth(600);
    manager->setColumnNumber(4);
    // With a width of 375 and four columns: (375 - 12) / 4 = 90.75, less 4 is 86.75, doubled is
    // 173.5.
    double const thumbnail = 2.0 * ((375.0 - 12) / 4 - 4);
    EXPECT_DOUBLE_EQ(manager->gridThumbnailSize().width, thumbnail);

    photos::PHAsset::Record panorama { "p", "p.jpg", {}, { .mediaType = photos::PHAssetMediaTypeImage, .pixelWidth = 3000, .pixelHeight = 1000 } };
    photos::PHAsset::Record tall { "t", "t.jpg", {}, { .mediaType = photos::PHAssetMediaTypeImage, .pixelWidth = 100, .pixelHeight = 1000 } };
    photos::PHAsset::Record square { "s", "s.jpg", {}, { .mediaType = photos::PHAssetMediaTypeImage, .pixelWidth = 500, .pixelHeight = 500 } };
    auto const wide = photos::PHAsset::create(panorama), high = photos::PHAsset::create(tall), even = photos::PHAsset::create(square);
    // A width asked below the screen's 375 falls back to the grid thumbnail. Exactly 375 is
    // already given three times over, 1125.
    EXPECT_DOUBLE_EQ(manager->targetSizeForAsset(*even, 100).width, thumbnail) << "below W";
    EXPECT_DOUBLE_EQ(manager->targetSizeForAsset(*even, 375).width, 375 * 3.0) << "exactly W";
    auto const panoramic = manager->targetSizeForAsset(*wide, 600);
    // The 3000 x 1000 panorama asked at 600 gets a height of 600 x 3 = 1800. Its width follows the
    // 3 : 1 aspect, 5400.
    EXPECT_DOUBLE_EQ(panoramic.width, 5400);
    EXPECT_DOUBLE_EQ(panoramic.height, 1800);
    // The 100 x 1000 picture is taller than wide and gets half the usual width: 900 rather than
    // 1800.
    EXPECT_DOUBLE_EQ(manager->targetSizeForAsset(*high, 600).width, 600 * 3.0 / 2) << "a tall picture halves";

    // On a 414-wide screen, with the column number set again, the thumbnail is 2 x ((414 - 12) / 4
    // - 4) = 193.
    uikit::UIScreen::mainScreen()->setBounds({ { 0, 0 }, { 414, 896 } });
    manager->setColumnNumber(4);
    EXPECT_DOUBLE_EQ(manager->gridThumbnailSize().width, 2.0 * ((414.0 - 12) / 4 - 4));
}

// A cloud photo of 40 x 40 pixels asked for below W: the first delivery (no image, in the cloud)
// reaches no one; with network access the download's progress comes on the main queue and the
// final image, decoded at scale 0.1 (400 points) and so scaled down to T, is not degraded.
TEST_F(PickerImageManager, ACloudPhotoIsDownloadedDecodedSmallAndScaledToTheThumbnail)
{
    // b.jpg is the 40 x 40 picture. Here it is in the cloud, with progress 0.5 and then 1, one
    // report every 0.5 seconds of loop time.
    seed(R"({"assets": {"b.jpg": {"cloud": {"progress": [0.5, 1], "every": 0.5}}}})");
    auto const manager = QNPKImageManager::manager();
    // A width of 376 makes the thumbnail a whole number: (376 - 12) / 4 = 91, less 4 is 87,
    // doubled is 174.
    uikit::UIScreen::mainScreen()->setBounds({ { 0, 0 }, { 376, 667 } });
    manager->setPhotoPreviewMaxWidth(600);
    manager->setColumnNumber(4);
    ASSERT_DOUBLE_EQ(manager->gridThumbnailSize().width, 174);

    struct Delivery {
        long width, height;
        double scale;
        bool degraded, onMain;
    };
    // The same request runs twice on the same seeded store, first without network access and then
    // with it.
    for (bool const network : { false, true }) {
        std::vector<Delivery> deliveries;
        std::vector<double> progress;
        bool progressOffMain = false;
        // 100 is below the screen width, so the target is the 174 thumbnail. The completion
        // records each image's pixel size, scale, degraded flag and thread.
        manager->getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(asset("b.jpg"), 100,
            [&](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary>, bool degraded) {
                // An ASSERT inside the completion only returns from the completion. The emptiness
                // checks on deliveries afterwards are what catch a wrong call count.
                ASSERT_TRUE(image);
                deliveries.push_back({ image->pixelWidth(), image->pixelHeight(), image->scale(), degraded,
                    dispatch::MainLoop::main().isMainThread() });
            },
            [&](double value, Ref<foundation::NSError>, Ref<foundation::NSDictionary>) {
                progressOffMain = progressOffMain || !dispatch::MainLoop::main().isMainThread();
                progress.push_back(value);
            },
            network);
        // The first delivery carries no image because the photo is in the cloud, and it must reach
        // no one.
        loop.runUntilIdle();
        EXPECT_TRUE(deliveries.empty()) << network;
        // Half a second of loop time brings the first progress report. The global queues and then
        // the main loop are run so that work handed between them settles.
        loop.advance(0.5);
        dispatch::drainGlobalQueues();
        loop.runUntilIdle();
        // Without network access nothing arrives at all, neither after this first step nor a
        // further second later.
        if (!network) {
            loop.advance(1);
            loop.runUntilIdle();
            EXPECT_TRUE(deliveries.empty());
            EXPECT_TRUE(progress.empty());
            continue;
        }
        EXPECT_EQ(progress, std::vector<double> { 0.5 });
        EXPECT_TRUE(deliveries.empty()) << "not before the last report";
        loop.advance(0.5);
        // runUntil comes from the fixture and keeps the loops going until the predicate holds. The
        // final image only arrives after the report of 1.
        ASSERT_TRUE(runUntil([&] { return !deliveries.empty(); }));
        EXPECT_EQ(progress, (std::vector<double> { 0.5, 1 }));
        // Every progress report came on the main thread.
        EXPECT_FALSE(progressOffMain);
        ASSERT_EQ(deliveries.size(), 1u);
        // Decoded small and then scaled: the delivered picture is 174 x 174 pixels at scale 1, not
        // 40 x 40. It is not degraded, and it reaches the completion on the main thread.
        EXPECT_EQ(deliveries[0].width, 174);
        EXPECT_EQ(deliveries[0].height, 174);
        EXPECT_EQ(deliveries[0].scale, 1);
        EXPECT_FALSE(deliveries[0].degraded);
        EXPECT_TRUE(deliveries[0].onMain);
    }
}

// A library that gives the in-cloud key as false still means the cloud: the key's presence
// sends the request on to download the photo.
TEST_F(PickerImageManager, AnInCloudKeyOfFalseStillDownloadsThePhoto)
{
    // The cloud block lists a single report of 1 and gives the in-cloud value as false.
    seed(R"({"assets": {"b.jpg": {"cloud": {"progress": [1], "every": 0.5, "inCloudValue": false}}}})");
    auto const manager = QNPKImageManager::manager();
    std::vector<Ref<uikit::UIImage>> images;
    manager->getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(asset("b.jpg"), 100,
        [&](Ref<uikit::UIImage> image, Ref<foundation::NSDictionary>, bool) { images.push_back(image); }, nullptr, true);
    loop.runUntilIdle();
    EXPECT_TRUE(images.empty());
    // The half second brings the single report, and runUntil then waits for the image.
    loop.advance(0.5);
    ASSERT_TRUE(runUntil([&] { return !images.empty(); }));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0]);
}

// A selection's size: nothing is 0B at once, photos add up, and any video answers "video" and
// never a total.
TEST_F(PickerImageManager, SelectionSizesAndVideos)
{
    seed(R"({})");
    auto const manager = QNPKImageManager::manager();
    // Builds a photo model over a store asset, found by its file name.
    auto photo = [&](char const* filename) {
        return QNPKAssetModel::modelWithAssetTypeTimeLength(asset(filename), QNPKAssetMediaTypePhoto, "0:00");
    };
    // A video record backed by a.jpg's file. The expected answer is "video" whatever the file
    // holds.
    photos::PHAsset::Record clip { "v", "clip.mov", device.path() / "a.jpg", { .mediaType = photos::PHAssetMediaTypeVideo } };
    auto const video = QNPKAssetModel::modelWithAssetTypeTimeLength(photos::PHAsset::create(clip), QNPKAssetMediaTypeVideo, "0:01");
    // Reads file sizes on disk, so the two-photo case expects the formatted sum of the two files'
    // byte counts.
    auto const bytes = [&](char const* filename) { return static_cast<long>(std::filesystem::file_size(device.path() / filename)); };

    struct Case {
        char const* label;
        std::vector<Ref<NSObject>> models;
        std::vector<std::string> answers;
    };
    // The video cases put the video both first and last, so a video anywhere in the array answers
    // "video".
    std::vector<Case> const cases {
        { "none", {}, { "0B" } },
        { "two photos", { photo("a.jpg"), photo("b.jpg") }, { QNPKImageManager::getBytesFromDataLength(bytes("a.jpg") + bytes("b.jpg")) } },
        { "a video and a photo", { video, photo("a.jpg") }, { "video" } },
        { "a photo and a video", { photo("b.jpg"), video }, { "video" } },
    };
    for (auto const& c : cases) {
        std::vector<std::string> answers;
        // Every answer is pushed, so a case that answered twice, such as a total after "video",
        // fails the comparison.
        manager->getPhotosBytesWithArray(foundation::NSArray::create(c.models), [&](std::string const& text) { answers.push_back(text); });
        // Answers can pass through other queues, so the global queues and the main loop are both
        // run before checking.
        dispatch::drainGlobalQueues();
        loop.runUntilIdle();
        EXPECT_EQ(answers, c.answers) << c.label;
    }
}

TEST_F(PickerImageManager, FixOrientationTurnsEveryOrientationUpright)
{
    auto const manager = QNPKImageManager::manager();
    manager->setShouldFixOrientation(true);
    // The 6 x 4 picture in its upright form, red at the top left and white at the bottom right, as
    // the checks below read it.
    auto const upright = testpictures::quadrants(6, 4);
    // The same pixels as a four-channel bitmap that the transforms work on.
    TGZBitmap shown { upright.width, upright.height, 4, { upright.pixels.begin(), upright.pixels.end() } };
    // What each orientation's stored picture is, turned from the upright one.
    std::pair<uikit::UIImageOrientation, TGZTransform> const stored[] = {
        { uikit::UIImageOrientationUp, TGZTransform::identity },
        { uikit::UIImageOrientationDown, TGZTransform::rotate180 },
        { uikit::UIImageOrientationLeft, TGZTransform::rotate90 },
        { uikit::UIImageOrientationRight, TGZTransform::rotate270 },
        { uikit::UIImageOrientationUpMirrored, TGZTransform::mirror },
        { uikit::UIImageOrientationDownMirrored, TGZTransform::flip },
        { uikit::UIImageOrientationLeftMirrored, TGZTransform::transpose },
        { uikit::UIImageOrientationRightMirrored, TGZTransform::transverse },
    };
    // Each stored bitmap is the upright one turned as the table says, then wrapped at scale 2 with
    // its orientation. fixOrientation must undo that turn, so the result is 6 wide whether the
    // stored bitmap was 6 x 4 or 4 x 6, and the scale stays 2.
    for (auto const& [orientation, turn] : stored) {
        auto const image = uikit::UIImage::imageWithCGImage(uikit::CGImage::imageWithBitmap(TGZTransformed(shown, turn)), 2, orientation);
        auto const fixed = manager->fixOrientation(image);
        EXPECT_EQ(fixed->imageOrientation(), uikit::UIImageOrientationUp) << orientation;
        EXPECT_EQ(fixed->pixelWidth(), 6) << orientation;
        EXPECT_EQ(fixed->scale(), 2) << orientation;
        EXPECT_EQ(fixed->pixelAt(0, 0), 0xff0000ffu) << "the red corner ends top left: " << orientation;
        EXPECT_EQ(fixed->pixelAt(5, 3), 0xffffffffu) << orientation;
    }

    // Deep and CMYK sources reach the redraw as 8-bit RGBA in their own colours: mid tones,
    // which a wrong gamma or ink conversion would change.
    std::array<testpictures::Colour, 4> const tones { { { 200, 60, 40, 255 }, { 40, 160, 90, 255 }, { 70, 90, 180, 255 },
        { 128, 128, 128, 255 } } };
    // Four mid-tone quadrants on a 32 x 16 picture, so each quadrant is 16 x 8.
    auto const toned = testpictures::quadrantsOf(32, 16, tones);
    // Turns the toned picture and copies it back into a Picture for the encoders.
    auto const storedFor = [&](TGZTransform turn) {
        auto const stored = TGZTransformed(TGZBitmap { 32, 16, 4, { toned.pixels.begin(), toned.pixels.end() } }, turn);
        return testpictures::Picture { stored.width, stored.height, { stored.pixels.begin(), stored.pixels.end() } };
    };
    auto const dataOf = [](std::string const& bytes) { return foundation::NSData::create({ bytes.begin(), bytes.end() }); };
    auto const deep = uikit::UIImage::imageWithData(dataOf(deepPngOf(storedFor(TGZTransform::rotate90), testpictures::DeepPNG::rgb)));
    ASSERT_TRUE(deep);
    // The PNG holds the picture turned like the table's Left entry and is wrapped as lying left.
    // The JPEG holds it turned like the Right entry and carries orientation 6 in its own EXIF
    // data, so that image's orientation comes from the file.
    std::pair<char const*, Ref<uikit::UIImage>> const sources[] = {
        { "16-bit PNG lying left", uikit::UIImage::imageWithCGImage(deep->CGImage(), 2, uikit::UIImageOrientationLeft) },
        { "CMYK JPEG of EXIF orientation 6",
            uikit::UIImage::imageWithData(dataOf(inkJpegOf(storedFor(TGZTransform::rotate270), testpictures::InkJPEG::invertedYCCK, 6))) },
    };
    for (auto const& [name, image] : sources) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image);
        // A source that was already upright would pass the checks below without any redraw, so
        // that case is ruled out first.
        EXPECT_NE(image->imageOrientation(), uikit::UIImageOrientationUp);
        auto const fixed = manager->fixOrientation(image);
        EXPECT_EQ(fixed->imageOrientation(), uikit::UIImageOrientationUp);
        ASSERT_EQ(fixed->pixelWidth(), 32);
        ASSERT_EQ(fixed->pixelHeight(), 16);
        for (int q = 0; q < 4; ++q) {
            // Samples each quadrant's centre. q = 0 to 3 walks left to right, then top to bottom,
            // at x 8 or 24 and y 4 or 12. The pixel packs the first channel in its top byte.
            std::uint32_t const pixel = fixed->pixelAt(8 + 16 * (q % 2), 4 + 8 * (q / 2));
            testpictures::Colour const got { int(pixel >> 24), int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff) };
            EXPECT_TRUE(near(got, tones[static_cast<std::size_t>(q)], 6)) << "quadrant " << q << ": " << describe(got);
        }
    }
}

TEST_F(PickerImageManager, CropHandlersSetWhileAQueueCallsThemRunOnceAndNoneIsLost)
{
    auto const manager = QNPKImageManager::manager();
    // 2000 handlers are set one after another on the main thread while three threads take and call
    // them.
    constexpr int kHandlers = 2000;
    std::atomic<int> calls[kHandlers] {};
    std::atomic<bool> stop { false };
    std::vector<std::thread> croppers;
    for (int t = 0; t < 3; ++t) {
        croppers.emplace_back([&] {
            while (!stop) {
                // Each take hands a handler to one taker. The final check that no callback is left
                // shows that a taken handler is gone from the manager.
                if (auto handler = manager->takeCropSuccessCallback())
                    handler(nullptr);
                else
                    std::this_thread::yield();
            }
            // One last take after stop, so a handler set just before the flag flipped is still
            // called.
            if (auto handler = manager->takeCropSuccessCallback())
                handler(nullptr);
        });
    }
    // A lost handler never runs: waiting for it gives up after a while, each wait on its own, so
    // a slow machine's many short waits do not add up to a loss.
    auto ran = [&](int i) {
        // Each wait gets its own 20 seconds, counted from now.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (calls[i] == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return calls[i] != 0;
    };
    bool lost = false;
    // Handler i is set only once handler i - 1 has run, so at most one handler is pending at a
    // time. A handler that never runs sets lost and ends the loop.
    for (int i = 0; i < kHandlers && !lost; ++i) {
        // The main thread sets the next handler once the last one ran.
        lost = i > 0 && !ran(i - 1);
        // i is captured by value, so each handler counts into its own slot. calls lives until the
        // end of the test, after the threads have been joined.
        manager->setCropSuccessCallback([&, i](Ref<uikit::UIImage>) { ++calls[i]; });
    }
    // The last handler has no successor to wait on it, so it is waited for here.
    lost = lost || !ran(kHandlers - 1);
    // The threads are stopped and joined before the counts are read.
    stop = true;
    for (auto& thread : croppers)
        thread.join();
    EXPECT_FALSE(lost);
    // No handler ran twice. With lost false as well, each ran exactly once.
    for (int i = 0; i < kHandlers; ++i)
        ASSERT_LE(calls[i], 1) << i;
    EXPECT_FALSE(manager->cropSuccessCallback());
}

// A video's picture, as its album cover shows it, is its first frame at the stored size, opaque,
// the track's rotation left unapplied; a file with no video has none.
TEST_F(PickerImageManager, AVideosPictureIsItsFirstFrame)
{
    // The first clip uses the helper's default size, expected as 170 x 90. The second is 64 x 48
    // with a -90 rotation, and its poster still comes out 64 x 48.
    testsupport::writeClip(device.path() / "clip.mp4", { .frames = 5, .audio = false });
    testsupport::writeClip(device.path() / "turned.mp4", { .width = 64, .height = 48, .frames = 5, .audio = false, .rotation = -90 });
    putPickerFile(device.path() / "notes.txt", "no video here");
    struct Case {
        char const* file;
        int width, height;
    };
    for (auto const& c : { Case { "clip.mp4", 170, 90 }, Case { "turned.mp4", 64, 48 } }) {
        // The poster is an expected-like value; on failure, its error message goes into the
        // assertion.
        auto const poster = photos::videoPoster(device.path() / c.file);
        ASSERT_TRUE(poster) << c.file << ": " << poster.error().message;
        EXPECT_EQ(poster->width, c.width) << c.file;
        EXPECT_EQ(poster->height, c.height) << c.file;
        ASSERT_EQ(poster->channels, 4) << c.file;
        // The pixel buffer is exactly stride times height bytes.
        ASSERT_EQ(poster->pixels.size(), poster->stride() * static_cast<std::size_t>(c.height)) << c.file;
        int translucent = 0;
        // In the four-channel layout, every fourth byte from index 3 is alpha, and each must be
        // 0xFF.
        for (std::size_t i = 3; i < poster->pixels.size(); i += 4)
            translucent += poster->pixels.data()[i] != 0xFF;
        EXPECT_EQ(translucent, 0) << c.file;
    }
    // A text file and a missing file both give no poster.
    EXPECT_FALSE(photos::videoPoster(device.path() / "notes.txt"));
    EXPECT_FALSE(photos::videoPoster(device.path() / "absent.mp4"));
}

}
