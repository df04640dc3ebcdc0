// The gallery's save: through the script bridge: local pictures and videos by every kind of
// path, web images through the engine's image loader, and each photo-library status on systems
// with and without limited access.

#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_url_error.h"
#include "platform/foundation/system_log.h"
#include "platform/photos/photo_library_store.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/net/register_net_classes.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using foundation::DevicePermissions;
using foundation::PermissionStatus;
using foundation::Value;
using photos::PhotoLibraryStore;
using Path = std::filesystem::path;
using Result = runtime::testing::BridgeRecorder::Result;

// The exact system-log line the status test looks for; lines are compared whole, so any change in
// wording makes every case that expects the limited-access log fail.
constexpr char kLimitedLine[] = "User has authorized this application for limited photo library access";

// Both class registrations run before the options are built, so the gallery and the net classes
// the image loader is found through already exist when the TestApp is constructed.
runtime::testing::TestApp::Options galleryApp()
{
    media::registerGalleryClasses();
    // Web images come through the image loader, found by class name.
    runtime::net::registerNetClasses();
    runtime::testing::TestApp::Options options;
    // The plugin name "gallery" is the service that save passes to app.call, and it is bound to
    // the class TGGallery.
    options.plugins = { { "gallery", "TGGallery" } };
    return options;
}

// Copies each character of the text into a byte vector, the body form the loopback server serves.
std::vector<std::uint8_t> bytesOf(std::string const& text) { return { text.begin(), text.end() }; }

// Each test gets a fresh fixture. Its constructor grants photo access and writes every file the
// cases name: the same PNG under the document root, under a name with a space, under www/photos
// and outside both roots, plus a text file and a short silent video.
class GallerySave : public testsupport::FreshProcessFixture {
protected:
    GallerySave() : app(galleryApp())
    {
        // Granting access up front lets the path cases reach path handling without a prompt; the
        // status test resets this for each of its cases.
        DevicePermissions::shared().set(foundation::kPhotosPermission, PermissionStatus::authorized);
        put(doc() / "pic.png", testpictures::pngOf(testpictures::quadrants(8, 6)));
        put(doc() / "a b.png", testpictures::pngOf(testpictures::quadrants(8, 6)));
        put(www() / "photos" / "pic.png", testpictures::pngOf(testpictures::quadrants(8, 6)));
        put(outside() / "pic.png", testpictures::pngOf(testpictures::quadrants(8, 6)));
        // Plain text under an image-free name, so save must refuse it as an invalid resource
        // rather than add an asset.
        put(doc() / "notes.txt", "a shopping list\n");
        testsupport::writeClip(doc() / "clip.mp4", { .width = 32, .height = 16, .frameRate = 10, .frames = 5, .audio = false });
    }

    // www and doc are the two roots that relative and absolute paths resolve against. outside sits
    // in the sandbox home beside them, so absolute paths and file URLs there are expected to be
    // refused with -3.
    Path www() const { return app.app()->appInfo()->wwwPath(); }
    Path doc() const { return app.app()->appInfo()->documentPath(); }
    Path outside() const { return app.sandbox().home() / "Outside"; }

    // Creates any missing parent directories first, then writes the bytes in binary mode so PNG
    // data is not altered; write failures are not checked.
    static void put(Path const& path, std::string const& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The one answer of save: for the path.
    Result save(std::string const& path)
    {
        // Each call gets its own id, "cb1", "cb2" and so on, so an answer can only match the call
        // that asked for it.
        auto callbackId = "cb" + std::to_string(++m_calls);
        auto answers = app.call(*app.mainFrame(), "gallery", "save", Value::array({ path, callbackId }), callbackId,
            runtime::testing::TestApp::Wait::ForAnAnswer);
        // More than one answer would mean the callback fired twice; none would mean the page was
        // never answered.
        EXPECT_TRUE(answers && answers->size() == 1) << path;
        // With no answer, a default Result is returned, so the caller's checks fail instead of
        // reading an empty vector.
        return answers && !answers->empty() ? answers->front() : Result {};
    }

    runtime::testing::TestApp app;

private:
    int m_calls { 0 };
};

TEST_F(GallerySave, PathsAndWebImagesAnswerWhatWasSaved)
{
    // The JPEG's source size and the pixel sizes checked at the end are the same two numbers
    // swapped, which is how the test sees the EXIF rotation applied.
    testsupport::LoopbackHttpServer server(
        { { "/photo.jpg", bytesOf(testpictures::jpegOf(testpictures::quadrants(10, 4), 90, 6)) } });
    struct Case {
        std::string label;
        std::string path;
        // A "file://" or "assets-library://" prefix of the answered path; empty for an error.
        std::string answered;
        // code is read only for error cases, and mediaType only for saved ones.
        std::int64_t code;
        long mediaType;
    };
    // Joins the path without percent-encoding, so the case with a space builds its expected URL by
    // hand with %20.
    auto const fileURL = [](Path const& path) { return "file://" + path.string(); };
    std::vector<Case> const cases {
        { "a PNG under _doc", "_doc/pic.png", fileURL(doc() / "pic.png"), 0, photos::PHAssetMediaTypeImage },
        { "relative to the page", "photos/pic.png", fileURL(www() / "photos" / "pic.png"), 0, photos::PHAssetMediaTypeImage },
        { "an MP4 as a video", "_doc/clip.mp4", fileURL(doc() / "clip.mp4"), 0, photos::PHAssetMediaTypeVideo },
        // Percent-encoded before the lookup, this would be looked for as "a%20b.png".
        { "a path with spaces", "_doc/a b.png", "file://" + (doc() / "a%20b.png").string(), 0, photos::PHAssetMediaTypeImage },
        { "absolute inside a root", (doc() / "pic.png").string(), fileURL(doc() / "pic.png"), 0, photos::PHAssetMediaTypeImage },
        // Taken as it stands, any file of the phone would reach the library.
        { "absolute outside the roots", (outside() / "pic.png").string(), "", -3, 0 },
        // The form save: and pick: answer with.
        { "a file URL inside a root", fileURL(doc() / "pic.png"), fileURL(doc() / "pic.png"), 0, photos::PHAssetMediaTypeImage },
        { "a file URL outside the roots", fileURL(outside() / "pic.png"), "", -3, 0 },
        // A pattern match would recurse once a character and overflow the stack.
        { "a path of 200,000 characters", std::string(200000, 'a'), "", photos::PHPhotosErrorInvalidResource, 0 },
        { "a web address of 200,000 characters", "x://" + std::string(200000, 'a') + " b", "", -3, 0 },
        { "a missing file", "_doc/none.png", "", photos::PHPhotosErrorInvalidResource, 0 },
        { "a text file", "_doc/notes.txt", "", photos::PHPhotosErrorInvalidResource, 0 },
        { "an empty path", "", "", -3, 0 },
        { "a web image", server.url("/photo.jpg"), "assets-library://asset/asset.JPG?id=", 0, photos::PHAssetMediaTypeImage },
        // Left unanswered, the page would wait for ever.
        { "a web image not found", server.url("/missing.jpg"), "", NSURLErrorBadServerResponse, 0 },
    };
    for (auto const& c : cases) {
        // The library is counted before and after each call, so every case proves it added exactly
        // one asset or none.
        auto const before = PhotoLibraryStore::shared().assets().size();
        auto const answer = save(c.path);
        auto const assets = PhotoLibraryStore::shared().assets();
        // An empty answered prefix marks an error case: status 2, the expected code, and an
        // unchanged library.
        if (c.answered.empty()) {
            EXPECT_EQ(answer.status(), 2) << c.label << " " << answer.json;
            EXPECT_EQ(answer.message()["code"].asInt(), c.code) << c.label << " " << answer.json;
            EXPECT_EQ(assets.size(), before) << c.label;
            continue;
        }
        // ASSERT stops the test here, so assets.back() is never read when nothing was saved.
        ASSERT_EQ(answer.status(), 1) << c.label << " " << answer.json;
        // Compared by prefix because a web image's path ends in an asset id that is not known in
        // advance.
        EXPECT_TRUE(answer.message()["path"].asString().starts_with(c.answered)) << c.label << " " << answer.json;
        ASSERT_EQ(assets.size(), before + 1) << c.label;
        EXPECT_EQ(assets.back()->mediaType(), c.mediaType) << c.label;
    }
    // The web image's URL names the asset it made, EXIF-rotated size and all.
    auto const web = PhotoLibraryStore::shared().assets().back();
    EXPECT_EQ(web->pixelWidth(), 4);
    EXPECT_EQ(web->pixelHeight(), 10);
}

TEST_F(GallerySave, EachStatusWithAndWithoutLimitedAccess)
{
    struct Case {
        std::string label;
        int osMajor;
        PermissionStatus status;
        // How the prompt is answered while undetermined.
        PermissionStatus answer;
        std::int64_t code;
        std::string message;
        bool logsLimited;
    };
    // The first four cases start undetermined, so their outcome depends on how the prompt is
    // answered.
    auto const undetermined = PermissionStatus::notDetermined;
    std::vector<Case> const cases {
        { "asked, authorized", 17, undetermined, PermissionStatus::authorized, 0, "", false },
        { "asked, limited", 17, undetermined, PermissionStatus::limited, 0, "", true },
        { "asked, denied", 17, undetermined, PermissionStatus::denied, 2, "No access: PHAuthorizationStatusDenied", false },
        { "asked on iOS 13, limited", 13, undetermined, PermissionStatus::limited, 0, "", false },
        { "restricted", 17, PermissionStatus::restricted, {}, 1, "No access: PHAuthorizationStatusRestricted", false },
        { "denied", 17, PermissionStatus::denied, {}, 2, "No access: PHAuthorizationStatusDenied", false },
        { "authorized", 17, PermissionStatus::authorized, {}, 0, "", false },
        { "limited on iOS 14 (OS code 8)", 14, PermissionStatus::limited, {}, 0, "", true },
        // Without the limited-access model the plain status answers it as authorized.
        { "limited on iOS 13 (OS code 7)", 13, PermissionStatus::limited, {}, 0, "", false },
    };
    for (auto const& c : cases) {
        // Each case sets its OS version and resets permissions, so no status, ask or prompt
        // carries over from the case before.
        JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(c.osMajor));
        DevicePermissions::reset();
        DevicePermissions::shared().set(foundation::kPhotosPermission, c.status);
        // The ask is answered at once; cases that start with a settled status give an empty
        // answer, which only a prompt would read.
        DevicePermissions::shared().setAsk(foundation::kPhotosPermission, { .answer = c.answer, .afterSeconds = 0 });
        // Cleared so that a limited-access line logged by an earlier case cannot count for this
        // one.
        foundation::SystemLog::clear();
        auto const answer = save("_doc/pic.png");
        // Code 0 means success; otherwise the code and message name the status, 1 for restricted
        // and 2 for denied.
        if (c.code == 0) {
            EXPECT_EQ(answer.status(), 1) << c.label << " " << answer.json;
        } else {
            EXPECT_EQ(answer.status(), 2) << c.label;
            EXPECT_EQ(answer.message()["code"].asInt(), c.code) << c.label << " " << answer.json;
            EXPECT_EQ(answer.message()["message"].asString(), c.message) << c.label;
        }
        bool logged = false;
        for (auto const& line : foundation::SystemLog::lines())
            logged = logged || line.text == kLimitedLine;
        EXPECT_EQ(logged, c.logsLimited) << c.label;
        // No prompt may be left pending, whether it was answered or never raised.
        EXPECT_EQ(DevicePermissions::shared().prompts().empty(), true) << c.label << ": the prompt was answered";
    }
}

}
