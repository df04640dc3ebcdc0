// The photo library stand-in: the store seeded from real files (shown sizes, EXIF and MP4
// dates, library.json), its list, authorization and its requests' queue, changes from another
// thread while the main thread waits, and the legacy library's writes.

#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/dispatch/semaphore.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_string.h"
#include "platform/coreimage/ci_context.h"
#include "platform/foundation/sandbox.h"
#include "platform/image/image_decoder.h"
#include "platform/photos/al_assets_library.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/photo_dates.h"
#include "platform/photos/photo_library_store.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_heifs.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using namespace photos;
using foundation::DevicePermissions;
using foundation::PermissionStatus;
using Path = std::filesystem::path;

// Writes the bytes in binary mode and replaces any file already at the path, so the seed reads
// exactly what the test built.
void put(Path const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Turns an ISO 8601 time into seconds since 1970, for comparing with creationDate; the parser's
// result is dereferenced at once, so only strings it accepts may be passed.
double at(char const* iso) { return *parseISO8601(iso); }

// Each test gets its own sandbox and an empty folder that plays the device's photos; loop and
// runUntil come from the fresh-process base.
class PhotoLibrary : public testsupport::FreshProcessFixture {
protected:
    // Registration runs before every test body, so the gallery classes are known by the time a
    // test seeds.
    PhotoLibrary() { media::registerGalleryClasses(); }

    foundation::TemporarySandbox sandbox;
    // The folder that seed reads: pictures, clips and an optional library.json that renames, dates
    // and types its files.
    testsupport::ScratchFolder device;
};

TEST_F(PhotoLibrary, SeededFromTheDevicesFilesOldestFirst)
{
    using testpictures::quadrants;
    // Stored 40 x 20 with EXIF orientation 6 and an EXIF date, so the asset must report 20 x 40
    // and 2024-05-01 10:00:00 read as UTC.
    put(device.path() / "turned.jpg", testpictures::jpegOf(quadrants(40, 20), 90, 6, "2024:05:01 10:00:00"));
    // Orientation 0: the shown size is the stored 30 x 10.
    put(device.path() / "plain.jpg", testpictures::jpegOf(quadrants(30, 10), 90, 0, "2023:01:02 03:04:05"));
    // The PNG carries no date here; its date, name and subtype come from library.json below.
    put(device.path() / "logo.png", testpictures::pngOf(quadrants(7, 9)));
    // Stored 32 x 16 and turned by -90, so it is shown 16 x 32; its date comes from the
    // container's creation_time.
    testsupport::writeClip(device.path() / "clip.mp4", { .width = 32, .height = 16, .frameRate = 10, .frames = 20, .audio = false,
        .rotation = -90, .metadata = { { "creation_time", "2022-06-30T08:00:00.000000Z" } } });
    // Not a picture: seed leaves it out and reports it in one of its lines.
    put(device.path() / "notes.txt", "no picture\n");
    // The +01:00 offset makes logo.png's date 04:06:07 UTC; gone.jpg has an entry but no file,
    // which seed reports as its second line.
    put(device.path() / "library.json", R"({"assets": {"logo.png": {"filename": "IMG_0042.PNG",
        "created": "2021-03-04T05:06:07+01:00", "subtypes": ["screenshot"]}, "gone.jpg": {}}})");

    // Seed answers one line for each thing it could not take, notes.txt first and then gone.jpg;
    // the three pictures and the clip make no line.
    auto const lines = PhotoLibraryStore::shared().seed(device.path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("notes.txt"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("gone.jpg"), std::string::npos) << lines[1];

    struct Expected {
        std::string filename;
        long type;
        long width, height;
        double created;
        std::string uniformType;
    };
    // The order is oldest first by creation date, 2021 to 2024, not by file name or by
    // library.json order.
    std::vector<Expected> const expected {
        { "IMG_0042.PNG", PHAssetMediaTypeImage, 7, 9, at("2021-03-04T04:06:07Z"), "public.png" },
        { "clip.mp4", PHAssetMediaTypeVideo, 16, 32, at("2022-06-30T08:00:00Z"), "public.mpeg-4" },
        { "plain.jpg", PHAssetMediaTypeImage, 30, 10, at("2023-01-02T03:04:05Z"), "public.jpeg" },
        // Stored 40 x 20, shown upright.
        { "turned.jpg", PHAssetMediaTypeImage, 20, 40, at("2024-05-01T10:00:00Z"), "public.jpeg" },
    };
    auto const assets = PhotoLibraryStore::shared().assets();
    ASSERT_EQ(assets.size(), expected.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        auto const& asset = *assets[i];
        auto const& e = expected[i];
        EXPECT_EQ(asset.valueForKey("filename")->description(), e.filename);
        EXPECT_EQ(asset.valueForKey("uniformTypeIdentifier")->description(), e.uniformType) << e.filename;
        EXPECT_EQ(asset.mediaType(), e.type) << e.filename;
        EXPECT_EQ(asset.pixelWidth(), e.width) << e.filename;
        EXPECT_EQ(asset.pixelHeight(), e.height) << e.filename;
        EXPECT_EQ(asset.creationDate()->timeIntervalSince1970(), e.created) << e.filename;
        // The lookup by identifier must hand back the very object the list holds, not an equal
        // copy.
        EXPECT_EQ(PhotoLibraryStore::shared().assetWithLocalIdentifier(asset.localIdentifier()).get(), &asset) << "one object";
    }
    // The screenshot subtype comes from library.json.
    EXPECT_EQ(assets[0]->mediaSubtypes(), PHAssetMediaSubtypePhotoScreenshot);
    // 20 frames at 10 frames per second give 2.0 seconds; the tolerance allows for the container's
    // rounding.
    EXPECT_NEAR(assets[1]->duration(), 2.0, 0.05);
    // Nothing in the seed gives a location, so the key answers null.
    EXPECT_FALSE(assets[0]->valueForKey("location"));

    // The list is written as assets.json in the run folder; the lambda below reads it whole.
    ASSERT_TRUE(PhotoLibraryStore::shared().writeAssetList());
    auto list = foundation::parseJson(
        [&] {
            std::ifstream in(PhotoLibraryStore::runFolder() / "assets.json");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->asArray().size(), 4u);
    // The list keeps the assets' order, so index 1 is the clip.
    auto const& clip = (*list)[1];
    EXPECT_EQ(clip["id"].asString(), assets[1]->localIdentifier());
    EXPECT_EQ(clip["filename"].asString(), "clip.mp4");
    // The clip's type is written as the integer 2.
    EXPECT_EQ(clip["type"].asInt(), 2);
    // The width written is the shown one, 16, not the stored 32.
    EXPECT_EQ(clip["width"].asInt(), 16);
    // Dates are written in UTC with a Z suffix and whole seconds.
    EXPECT_EQ(clip["created"].asString(), "2022-06-30T08:00:00Z");
    // A seeded asset's file stays in the device folder; the list points at it there.
    EXPECT_EQ(clip["file"].asString(), (device.path() / "clip.mp4").string());
    // The clip's first album is Recents.
    EXPECT_EQ(clip["albums"][0].asString(), "Recents");
}

// HEIC photos: their shown size (the file's rotation applied) and their type from what they
// hold, whatever they are named; their data is the file's, and upright as it is.
TEST_F(PhotoLibrary, HEICPhotosAreSizedAndTypedByTheirContents)
{
    // A 548-byte ICC profile that must survive into the converted JPEG.
    auto const profile = testpictures::iccProfileOfSize(548);
    // Stored 64 x 32 with orientation 6, so the shown size is 32 x 64.
    put(device.path() / "turned.heic", testpictures::heicOf(testpictures::quadrants(64, 32), { .orientation = 6, .iccProfile = profile }));
    // library.json gives this file a JPEG name, yet its type must stay public.heic, read from the
    // data.
    put(device.path() / "renamed.heic", testpictures::heicOf(testpictures::quadrants(16, 8)));
    put(device.path() / "library.json", R"({"assets": {"turned.heic": {"created": "2025-01-01T00:00:00Z"},
        "renamed.heic": {"filename": "IMG_0100.JPG", "created": "2025-01-02T00:00:00Z"}}})");
    // Both files are pictures and both have entries, so seed has nothing to report.
    EXPECT_EQ(PhotoLibraryStore::shared().seed(device.path()), std::vector<std::string> {});

    struct Expected {
        std::string filename;
        long width, height;
    } const expected[] = {
        { "turned.heic", 32, 64 },
        { "IMG_0100.JPG", 16, 8 },
    };
    // The order follows the creation dates: turned.heic on the first of January, then the renamed
    // one.
    auto const assets = PhotoLibraryStore::shared().assets();
    ASSERT_EQ(assets.size(), std::size(expected));
    for (std::size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(expected[i].filename);
        EXPECT_EQ(assets[i]->valueForKey("filename")->description(), expected[i].filename);
        EXPECT_EQ(assets[i]->valueForKey("uniformTypeIdentifier")->description(), "public.heic");
        EXPECT_EQ(assets[i]->mediaType(), PHAssetMediaTypeImage);
        EXPECT_EQ(assets[i]->pixelWidth(), expected[i].width);
        EXPECT_EQ(assets[i]->pixelHeight(), expected[i].height);
    }

    Ref<foundation::NSData> data;
    std::string uti;
    // -1 marks no answer yet; the handler writes a non-negative orientation, which ends the wait
    // below.
    long orientation = -1;
    PHImageManager::defaultManager()->requestImageDataForAsset(assets[0], nullptr,
        [&](Ref<foundation::NSData> answer, std::string const& type, long turned, Ref<foundation::NSDictionary>) {
            data = answer;
            uti = type;
            orientation = turned;
        });
    // runUntil spins the main loop until the handler has run; false means it never did.
    ASSERT_TRUE(loop.runUntil([&] { return orientation >= 0; }));
    ASSERT_TRUE(data);
    EXPECT_EQ(uti, "public.heic");
    // The file holds orientation 6, yet the answer reports up (0) together with the file's own
    // bytes.
    EXPECT_EQ(orientation, 0) << "up";
    // The data is the whole file, not a re-encoding of it.
    EXPECT_EQ(data->length(), std::filesystem::file_size(device.path() / "turned.heic"));
    // What the gallery does with an original HEIC: a JPEG, upright, with the photo's profile.
    auto const jpeg = coreimage::CIContext::context()->JPEGRepresentationOfImage(coreimage::CIImage::imageWithData(data));
    ASSERT_TRUE(jpeg);
    std::string const jpegBytes(jpeg->bytes().begin(), jpeg->bytes().end());
    // The JPEG that CIContext makes from the original HEIC data must keep the 548-byte profile.
    EXPECT_EQ(testpictures::iccProfileOfJpeg(jpegBytes), profile);
    auto const shown = image::decode(jpeg->bytes());
    ASSERT_TRUE(shown);
    // Decoded, it is upright: the stored 64 x 32 comes out 32 x 64.
    EXPECT_EQ(shown->width, 32);
    EXPECT_EQ(shown->height, 64);
}

// The list is left alone when it already holds what would be written, so whatever else the
// file holds must be replaced.
TEST_F(PhotoLibrary, TheAssetListReplacesAnyOtherTextOnDisk)
{
    // One seeded picture gives the list something to write.
    put(device.path() / "plain.jpg", testpictures::jpegOf(testpictures::quadrants(30, 10), 90, 0, "2023:01:02 03:04:05"));
    PhotoLibraryStore::shared().seed(device.path());
    auto const file = PhotoLibraryStore::runFolder() / "assets.json";
    // Read as raw bytes so a trailing space or a stray byte shows.
    auto const read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(PhotoLibraryStore::shared().writeAssetList());
    auto const written = read();
    ASSERT_NE(written.find("plain.jpg"), std::string::npos) << written;

    // Each text differs from the written list in another way: empty, other valid JSON, one byte
    // short, one byte long, and the same length with other bytes, so a check by size or prefix
    // alone would leave one of them in place.
    std::vector<std::string> const others { "", "[]", written.substr(0, written.size() - 1), written + " ",
        std::string(written.size(), 'x') };
    for (auto const& other : others) {
        put(file, other);
        ASSERT_TRUE(PhotoLibraryStore::shared().writeAssetList());
        EXPECT_EQ(read(), written) << "over: " << other;
    }
    // With no file at all, writing must create it with the same text.
    std::filesystem::remove(file);
    ASSERT_TRUE(PhotoLibraryStore::shared().writeAssetList());
    EXPECT_EQ(read(), written) << "no file";
}

TEST_F(PhotoLibrary, AuthorizationAnswersEachLevelAndRequestsOffTheMainThread)
{
    struct Case {
        PermissionStatus status;
        long plain;
        long readWrite;
        ALAuthorizationStatus legacy;
    };
    // Limited answers 3 at the plain and add-only levels and 4 only at read-write; the legacy
    // status counts limited as authorized.
    std::vector<Case> const cases {
        { PermissionStatus::notDetermined, 0, 0, ALAuthorizationStatusNotDetermined },
        { PermissionStatus::restricted, 1, 1, ALAuthorizationStatusRestricted },
        { PermissionStatus::denied, 2, 2, ALAuthorizationStatusDenied },
        { PermissionStatus::authorized, 3, 3, ALAuthorizationStatusAuthorized },
        { PermissionStatus::limited, 3, 4, ALAuthorizationStatusAuthorized },
    };
    for (auto const& c : cases) {
        DevicePermissions::shared().set(foundation::kPhotosPermission, c.status);
        EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), c.plain);
        EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevelReadWrite), c.readWrite);
        // Add-only answers as the plain call does in every row.
        EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevelAddOnly), c.plain);
        EXPECT_EQ(ALAssetsLibrary::authorizationStatus(), c.legacy);
    }

    // Reset clears the status the loop set, so the requests below find it undetermined and ask.
    DevicePermissions::reset();
    // The prompt answers limited one second of loop time after it is shown.
    DevicePermissions::shared().setAsk(foundation::kPhotosPermission, { .answer = PermissionStatus::limited, .afterSeconds = 1 });
    // Atomic because the handlers run on other threads while the main thread reads; -1 means not
    // answered.
    std::atomic<long> plain { -1 }, readWrite { -1 };
    std::atomic<bool> onMain { false };
    dispatch::Semaphore answered;
    PHPhotoLibrary::requestAuthorization([&](long status) {
        // Once either handler has run on the main thread, onMain stays true.
        onMain = onMain || dispatch::MainLoop::main().isMainThread();
        plain = status;
        answered.signal();
    });
    PHPhotoLibrary::requestAuthorizationForAccessLevelHandler(PHAccessLevelReadWrite, [&](long status) {
        onMain = onMain || dispatch::MainLoop::main().isMainThread();
        readWrite = status;
        answered.signal();
    });
    // Two requests make one prompt.
    EXPECT_EQ(DevicePermissions::shared().prompts(), std::vector<std::string> { foundation::kPhotosPermission });
    // Moves loop time past the prompt's one-second delay so its answer is given.
    loop.advance(1);
    // The main thread waits: the answers must not need it.
    ASSERT_TRUE(answered.wait(30.0) && answered.wait(30.0));
    // Each handler signalled once, hence the two waits; for the same limited answer the plain
    // request reports Authorized and the read-write one Limited.
    EXPECT_EQ(plain, PHAuthorizationStatusAuthorized);
    EXPECT_EQ(readWrite, PHAuthorizationStatusLimited);
    EXPECT_FALSE(onMain);
}

TEST_F(PhotoLibrary, AChangeFromAnotherThreadWhileTheMainThreadWaits)
{
    // A 12 x 8 picture and a text file beside it; only the picture can become an asset.
    put(device.path() / "sea.jpg", testpictures::jpegOf(testpictures::quadrants(12, 8)));
    put(device.path() / "notes.txt", "no picture\n");
    auto const url = foundation::NSURL::fileURLWithPath((device.path() / "sea.jpg").string());
    auto const text = foundation::NSURL::fileURLWithPath((device.path() / "notes.txt").string());
    // Nothing is seeded, so the library starts empty.
    auto library = PHPhotoLibrary::sharedPhotoLibrary();

    dispatch::Semaphore done;
    bool saved = false;
    std::string placeholder;
    // The change runs on a global queue and blocks there until it is done, while the main thread
    // blocks on done below, so the change must finish without the main loop turning.
    dispatch::globalQueue().async([&] {
        // The placeholder's identifier is read inside the change block, before the asset exists.
        saved = library->performChangesAndWaitError(
            [&] { placeholder = PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(url)->placeholderForCreatedAsset()->localIdentifier(); },
            nullptr);
        done.signal();
    });
    // The main thread blocks; the change must not need it.
    ASSERT_TRUE(done.wait(30.0));
    EXPECT_TRUE(saved);
    auto const assets = PhotoLibraryStore::shared().assets();
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0]->localIdentifier(), placeholder);
    EXPECT_EQ(assets[0]->valueForKey("filename")->description(), "sea.jpg");
    // A created asset's file is a copy in the run folder, unlike a seeded asset's.
    EXPECT_EQ(assets[0]->record().file.parent_path(), PhotoLibraryStore::runFolder());
    EXPECT_TRUE(std::filesystem::exists(assets[0]->record().file));

    // All or none: a text file fails the change, and the picture beside it stays out.
    auto error = objc::make<foundation::NSErrorSlot>();
    // The first request alone would succeed; the text file makes the whole block fail.
    EXPECT_FALSE(library->performChangesAndWaitError(
        [&] {
            PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(url);
            PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(text);
        },
        error));
    ASSERT_TRUE(error->error());
    EXPECT_EQ(error->error()->domain(), kPHPhotosErrorDomain);
    // The error is the Photos domain's invalid-resource code.
    EXPECT_EQ(error->error()->code(), PHPhotosErrorInvalidResource);
    EXPECT_EQ(PhotoLibraryStore::shared().assets().size(), 1u);
    // The run folder holds one entry, so the failed block left no copy of sea.jpg behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PhotoLibraryStore::runFolder()), {}), 1);
    // A creation request made outside a change block answers null.
    EXPECT_FALSE(PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(url)) << "outside a change block";

    // The queued form answers on the library's queue.
    int answered = 0;
    dispatch::Semaphore completed;
    // A video request made from the JPEG's URL, which must fail; the semaphore lets the main
    // thread wait for the handler.
    library->performChangesCompletionHandler(
        [&] { PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(url); },
        [&](bool success, Ref<foundation::NSError> failure) {
            // 1 only when the handler saw a failure with an error and ran off the main thread; 2
            // for any other answer.
            answered = !success && failure && !dispatch::MainLoop::main().isMainThread() ? 1 : 2;
            completed.signal();
        });
    ASSERT_TRUE(completed.wait(30.0));
    EXPECT_EQ(answered, 1) << "a picture is no video";
}

TEST_F(PhotoLibrary, TheLegacyWriteAnswersTheNewAssetsURL)
{
    auto library = objc::make<ALAssetsLibrary>();
    struct Answer {
        std::string url;
        std::int64_t code { 0 };
    };
    // Starts a write whose completion records the URL text (empty when null) and the error code (0
    // when none), spins the loop until it comes, and answers an empty Answer if it never does.
    auto write = [&](auto&& start) {
        std::optional<Answer> answer;
        start([&](Ref<foundation::NSURL> url, Ref<foundation::NSError> error) {
            answer = Answer { url ? url->absoluteString() : "", error ? error->code() : 0 };
        });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(Answer {});
    };
    auto const jpeg = testpictures::jpegOf(testpictures::quadrants(6, 4));
    auto fromData = write([&](auto completion) {
        library->writeImageDataToSavedPhotosAlbum(foundation::NSData::create({ jpeg.begin(), jpeg.end() }), nullptr, completion);
    });
    auto const assets = PhotoLibraryStore::shared().assets();
    ASSERT_EQ(assets.size(), 1u);
    auto const& id = assets[0]->localIdentifier();
    EXPECT_EQ(fromData.url, "assets-library://asset/asset.JPG?id=" + id.substr(0, id.find('/')) + "&ext=JPG");

    // 2 x 3 pixels of 4 bytes each make the 24 bytes.
    auto image = uikit::UIImage::imageWithRGBA(2, 3, std::vector<std::uint8_t>(24, 200));
    auto fromImage = write([&](auto completion) { library->writeImageToSavedPhotosAlbum(image, nullptr, completion); });
    EXPECT_TRUE(fromImage.url.starts_with("assets-library://asset/asset.JPG?id=")) << fromImage.url;
    // The new asset comes last in the list and keeps the image's height of 3.
    EXPECT_EQ(PhotoLibraryStore::shared().assets().back()->pixelHeight(), 3);

    // Three bytes are no picture: the write fails with invalid data and gives no URL.
    auto junk = write([&](auto completion) {
        library->writeImageDataToSavedPhotosAlbum(foundation::NSData::create({ 1, 2, 3 }), nullptr, completion);
    });
    EXPECT_EQ(junk.url, "");
    EXPECT_EQ(junk.code, ALAssetsLibraryWriteInvalidDataError);
    // The failed write adds no asset; the two good writes remain.
    EXPECT_EQ(PhotoLibraryStore::shared().assets().size(), 2u);
}

}
