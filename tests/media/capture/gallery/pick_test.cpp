// The gallery's pick: through the script bridge: the permission paths, the picker's set-up, the
// items written in pick order (compressed, original, GIF, videos with a failing download),
// crops, cancel, the pending pick, the frame's close, the old-system picker and the popover.

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/gallery/tg_gallery.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/register_media_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/image/image_decoder.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_picker_library.h"
#include "platform/uikit/ui_popover_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_gifs.h"
#include "tests/support/test_heifs.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using foundation::DevicePermissions;
using foundation::PermissionStatus;
using foundation::Value;
using media::QNPKImageManager;
using media::QNPKImagePickerController;
using Path = std::filesystem::path;
using Result = runtime::testing::BridgeRecorder::Result;

// Reads a whole file as raw bytes; a missing file gives an empty string.
std::string readFile(Path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Wraps assets as the NSObject array the picker delegate takes.
Ref<foundation::NSArray> arrayOf(std::vector<Ref<photos::PHAsset>> const& assets)
{
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(assets.begin(), assets.end()));
}

// A test app running the gallery plugin inside a key window whose root controller presents the
// pickers and alerts; photos are read from a Photos folder in the app's sandbox.
class GalleryPick : public testsupport::FreshProcessFixture {
protected:
    GalleryPick()
    {
        media::registerMediaClasses();
        uikit::registerDrawingClasses();
        // Authorized by default, so a pick goes straight to the picker unless a test sets another
        // status.
        DevicePermissions::shared().set(foundation::kPhotosPermission, PermissionStatus::authorized);
        window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
        root = objc::make<uikit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // "gallery" is the service name pick sends to; TGGallery is the class loaded for it.
        app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options { .plugins = { { "gallery", "TGGallery" } } });
        photosFolder = app->sandbox().home() / "Photos";
        std::filesystem::create_directories(photosFolder);
        // The core presents over root, which is why the tests look at root's presented controller
        // to find a picker or an alert.
        TMBCore::Instance()->setContainerView(root->view());
        TMBCore::Instance()->setPersentViewController(root);
        // Lets set-up work queued by the app finish before a test starts.
        loop.runUntilIdle();
    }
    // The app goes first, and the work its teardown queued is drained while root and window still
    // exist.
    ~GalleryPick() override
    {
        app.reset();
        settle();
        root = nullptr;
        window = nullptr;
    }

    void put(std::string const& name, std::string const& bytes) const { std::ofstream(photosFolder / name, std::ios::binary) << bytes; }
    // An empty JSON object gives the files no names, dates or cloud state beyond what they hold.
    void seed(std::string const& library = "{}") const
    {
        std::ofstream(photosFolder / "library.json") << library;
        photos::PhotoLibraryStore::shared().seed(photosFolder);
    }
    Ref<photos::PHAsset> asset(std::string const& filename) const
    {
        for (auto const& asset : photos::PhotoLibraryStore::shared().assets())
            if (asset->record().filename == filename)
                return asset;
        return nullptr;
    }

    // Eight rounds of draining the global queues and then the main loop, since work on one side
    // can queue more on the other; each round lets a further hop finish.
    void settle()
    {
        for (int i = 0; i < 8; ++i) {
            dispatch::drainGlobalQueues();
            loop.runUntilIdle();
        }
    }
    // Items go one after the other, each through the library's, a compression and the main queue.
    void waitForAnswer(std::string const& callbackId)
    {
        // runUntil's result is ignored: if no answer comes, the caller's assertions on the answers
        // report it.
        runUntil([&] { return !answersTo(callbackId).empty(); });
        settle();
    }

    // Sends pick: with a fresh callback id; answers it.
    std::string pick(Value options, Ref<TMBCoreAppFrame> frame = nullptr)
    {
        // Callback ids run cb1, cb2 and on, per fixture, so no two picks share one.
        auto callbackId = "cb" + std::to_string(++m_calls);
        auto target = frame ? frame : app->mainFrame();
        // The third argument, "over", is the callback id the over-maximum notices are answered to.
        auto sent = app->exec(*target, "gallery", "pick", Value::array({ callbackId, std::move(options), "over" }));
        EXPECT_TRUE(sent);
        // After settling, the picker or an alert is up, or an early answer such as pending or
        // refused is recorded.
        settle();
        return callbackId;
    }
    // Answers are kept per frame and callback id; the main frame unless one is given.
    std::vector<Result> answersTo(std::string const& callbackId, Ref<TMBCoreAppFrame> frame = nullptr) const
    {
        return app->recorder().resultsFor((frame ? frame : app->mainFrame())->frameID(), callbackId);
    }
    Ref<TGGallery> gallery(Ref<TMBCoreAppFrame> frame = nullptr) const
    {
        // Null when the frame has no gallery plugin loaded.
        auto plugin = (frame ? frame : app->mainFrame())->pluginHost().pluginNamed("gallery");
        return plugin ? ref_cast<TGGallery>(*plugin) : nullptr;
    }
    // The user's choice, as the grid delivers it.
    void finish(std::vector<Ref<photos::PHAsset>> const& chosen, bool original = false)
    {
        auto plugin = gallery();
        ASSERT_TRUE(plugin && plugin->pickerController());
        // One 1 x 1 white cover per asset; the delegate gets the assets in the order given and the
        // original flag, then everything settles.
        std::vector<Ref<NSObject>> covers;
        for (std::size_t i = 0; i < chosen.size(); ++i)
            covers.push_back(uikit::UIImage::imageWithRGBA(1, 1, std::vector<std::uint8_t>(4, 255)));
        plugin->imagePickerControllerDidFinishPickingPhotos(plugin->pickerController(), foundation::NSArray::create(covers), arrayOf(chosen),
            original, foundation::NSArray::create());
        settle();
    }
    // The files a success answered, as paths.
    static std::vector<Path> files(Result const& answer)
    {
        // Each entry of the answer's "files" is a URL string; only its path is kept.
        std::vector<Path> paths;
        for (auto const& url : answer.message()["files"].asArray())
            paths.push_back(foundation::NSURL::URLWithString(url.asString())->path());
        return paths;
    }
    // Failures answer either a dictionary with a code or a bare integer; both give the code.
    static std::int64_t errorCode(Result const& answer)
    {
        return answer.message().isDictionary() ? answer.message()["code"].asInt() : answer.message().asInt();
    }

    std::unique_ptr<runtime::testing::TestApp> app;
    Ref<uikit::UIWindow> window;
    Ref<uikit::UIViewController> root;
    Path photosFolder;

private:
    // Counts picks so each callback id is new.
    int m_calls { 0 };
};

TEST_F(GalleryPick, CompressedPhotosComeBackInPickOrderAsJPEG)
{
    // One photo large enough to be scaled down, the others small: twelve large pictures took
    // longer than a wait's real-time limit under load.
    for (int i = 0; i < 10; ++i) {
        // p0 is 1600 x 1200 and needs scaling; the EXIF seconds 0 to 9 give each photo its own
        // time and so its own file name.
        auto const picture = i == 0 ? testpictures::quadrants(1600, 1200) : testpictures::quadrants(160, 120);
        put("p" + std::to_string(i) + ".jpg", testpictures::jpegOf(picture, 80, 0, "2024:01:01 10:00:0" + std::to_string(i)));
    }
    // A PNG's name would otherwise keep ".PNG" over JPEG data.
    put("shot.PNG", testpictures::pngOf(testpictures::quadrants(1300, 1500)));
    // A three-frame GIF larger than the scaling limit, which must still be copied as it is.
    put("anim.gif", testpictures::gifOf(testpictures::filledFrames(3, 1400, 1200, 10)));
    seed();
    // Twenty allowed and twelve picked, so the maximum never cuts the choice.
    auto const callbackId = pick(Value::dictionary({ { "multiple", true }, { "maximum", 20 } }));
    ASSERT_TRUE(gallery()->pickerController());
    // Nothing is answered until the user finishes.
    EXPECT_TRUE(answersTo(callbackId).empty());

    std::vector<Ref<photos::PHAsset>> chosen;
    // p9 down to p0, the reverse of their date order, so the answer's order must come from the
    // pick and not from the library.
    for (int i = 9; i >= 0; --i)
        chosen.push_back(asset("p" + std::to_string(i) + ".jpg"));
    chosen.push_back(asset("shot.PNG"));
    chosen.push_back(asset("anim.gif"));
    finish(chosen);
    waitForAnswer(callbackId);

    auto const answers = answersTo(callbackId);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].status(), 1) << answers[0].json;
    EXPECT_TRUE(answers[0].message()["multiple"].asBool());
    auto const written = files(answers[0]);
    ASSERT_EQ(written.size(), chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        auto const& library = *chosen[i];
        bool const gif = library.record().filename == "anim.gif";
        // The expected name is the creation time in whole seconds, "-compressed-", then the stem
        // plus ".jpg", or the GIF's own name: p3.jpg created at 1700000000.4 gives
        // 1700000000-compressed-p3.jpg.
        char created[32];
        std::snprintf(created, sizeof created, "%.0f", library.creationDate()->timeIntervalSince1970());
        auto const expected = std::string(created) + "-compressed-" + (gif ? "anim.gif" : Path(library.record().filename).stem().string() + ".jpg");
        EXPECT_EQ(written[i].filename().string(), expected);
        EXPECT_TRUE(answers[0].message()["files"].asArray()[i].asString().starts_with("file://"));
        auto const bytes = readFile(written[i]);
        if (gif) {
            EXPECT_EQ(bytes, readFile(library.record().file)) << "a GIF is written as it is";
            continue;
        }
        ASSERT_GE(bytes.size(), 3u);
        // 0xFF is the first byte of a JPEG stream, so a re-encoded file starts with it.
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF) << expected;
        auto image = uikit::UIImage::imageWithContentsOfFile(written[i].string());
        ASSERT_TRUE(image) << expected;
        // The shorter side is capped at 1080: p0's 1200 and shot.PNG's 1300 come down, while the
        // 120-pixel photos already fit.
        EXPECT_LE(std::min(image->pixelWidth(), image->pixelHeight()), 1080) << expected;
    }
    // The picker has gone and the pick is over: the next one opens a picker again.
    EXPECT_FALSE(gallery()->hasPendingOperation());
    // The picker has been dismissed from root.
    EXPECT_FALSE(root->presentedViewController());
    // Every written file is remembered for preselection in a later pick.
    EXPECT_EQ(gallery()->defalutSelectImages().size(), chosen.size());
}

TEST_F(GalleryPick, OriginalsKeepTheirBytesAndPreselectWhatEarlierPicksWrote)
{
    put("big.jpg", testpictures::jpegOf(testpictures::quadrants(1600, 1200)));
    // An original keeps the library's name, its extension's case too.
    put("IMG_0001.JPG", testpictures::jpegOf(testpictures::quadrants(40, 30)));
    seed();
    // Original size only; finish passes original true to match.
    auto first = pick(Value::dictionary({ { "sizeType", Value::array({ "original" }) }, { "multiple", true } }));
    finish({ asset("big.jpg"), asset("IMG_0001.JPG") }, true);
    // finish's settle was enough here, so there is no wait for the answer.
    auto const answers = answersTo(first);
    ASSERT_EQ(answers.size(), 1u);
    auto const written = files(answers[0]);
    ASSERT_EQ(written.size(), 2u);
    // An original's name carries "-origin-" and the library name, and its bytes are the file's
    // own.
    EXPECT_NE(written[0].filename().string().find("-origin-big.jpg"), std::string::npos);
    EXPECT_EQ(readFile(written[0]), readFile(asset("big.jpg")->record().file));
    // The upper-case ".JPG" is kept.
    EXPECT_TRUE(written[1].filename().string().ends_with("-origin-IMG_0001.JPG")) << written[1];

    // The script hands the answered path back: the picker starts with that asset selected.
    auto second = pick(Value::dictionary({ { "selected", Value::array({ answers[0].message()["files"].asArray()[0].asString() }) } }));
    (void)second;
    // The answered file URL went back in "selected", and the new picker starts with the asset that
    // produced it.
    auto picker = gallery()->pickerController();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->selectedAssets()->count(), 1u);
    // The preselected entry is the same object the library holds.
    EXPECT_EQ(picker->selectedAssets()->objectAtIndex(0).get(), asset("big.jpg").get());
}

// A library file typed HEIC whose data is JPEG already (as the compression's output always is)
// is written as it is, under ".jpg", in either mode.
TEST_F(GalleryPick, HEICTypedDataThatIsJPEGAlreadyIsNotEncodedAgain)
{
    // JPEG bytes under a .heic name.
    put("IMG_0001.heic", testpictures::jpegOf(testpictures::quadrants(640, 480)));
    seed();
    ASSERT_TRUE(asset("IMG_0001.heic"));
    // Precondition: the library types it public.heic, so the gallery sees a HEIC asset whose data
    // is JPEG.
    ASSERT_EQ(asset("IMG_0001.heic")->valueForKey("uniformTypeIdentifier")->description(), "public.heic");
    struct Case {
        std::string label;
        bool original;
        std::string flag;
    };
    // The same asset through both modes; each pick gets its own callback id.
    for (auto const& c : std::vector<Case> { { "original", true, "origin" }, { "compressed", false, "compressed" } }) {
        auto const callbackId = pick(Value::dictionary({}));
        finish({ asset("IMG_0001.heic") }, c.original);
        waitForAnswer(callbackId);
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        auto const written = files(answers[0]);
        ASSERT_EQ(written.size(), 1u) << c.label << answers[0].json;
        // Either mode writes under ".jpg", with "origin" or "compressed" in the name.
        EXPECT_TRUE(written[0].filename().string().ends_with("-" + c.flag + "-IMG_0001.jpg")) << written[0];
        // In original mode the bytes must equal the file's; any re-encoding would change them.
        if (c.original)
            EXPECT_EQ(readFile(written[0]), readFile(asset("IMG_0001.heic")->record().file)) << "encoded again";
        else
            EXPECT_EQ(static_cast<unsigned char>(readFile(written[0])[0]), 0xFF) << c.label;
    }
}

// A real HEIC original becomes an upright JPEG under ".jpg" that keeps the photo's profile;
// compressed, it is the compression's JPEG.
TEST_F(GalleryPick, AHEICOriginalIsWrittenAsJPEGWithItsProfile)
{
    auto const profile = testpictures::iccProfileOfSize(600);
    // Stored 64 x 32 and turned by orientation 6, so an upright result is taller than wide.
    put("IMG_0002.heic", testpictures::heicOf(testpictures::quadrants(64, 32), { .orientation = 6, .iccProfile = profile }));
    seed();
    ASSERT_TRUE(asset("IMG_0002.heic"));
    // Original first, then compressed; both must come out as an upright JPEG under ".jpg".
    for (bool const original : { true, false }) {
        auto const callbackId = pick(Value::dictionary({}));
        finish({ asset("IMG_0002.heic") }, original);
        waitForAnswer(callbackId);
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << original;
        auto const written = files(answers[0]);
        ASSERT_EQ(written.size(), 1u) << answers[0].json;
        EXPECT_TRUE(written[0].filename().string().ends_with("-IMG_0002.jpg")) << written[0];
        auto const bytes = readFile(written[0]);
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF) << "JPEG data";
        auto const shown = image::decode(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(shown);
        EXPECT_LT(shown->width, shown->height) << "upright";
        // Only the original's JPEG is required to carry the profile.
        if (original)
            EXPECT_EQ(testpictures::iccProfileOfJpeg(bytes), profile);
    }
}

TEST_F(GalleryPick, PickerSetUpFollowsTheOptions)
{
    put("a.jpg", testpictures::jpegOf(testpictures::quadrants(40, 30)));
    seed();
    struct Case {
        std::string label;
        Value options;
        // What the picker must allow: the most images, and whether videos, images and originals
        // may be picked.
        long maxImagesCount;
        bool video, image, original;
    };
    // Without "multiple" the maximum is one whatever "maximum" says; a maximum of 0 becomes 9; a
    // video filter turns off images and originals; "compressed" alone turns off originals; a crop
    // allows one photo even with multiple set.
    std::vector<Case> const cases {
        { "single with maximum 5 allows one", Value::dictionary({ { "maximum", 5 } }), 1, false, true, true },
        { "multiple with maximum 5", Value::dictionary({ { "multiple", true }, { "maximum", 5 } }), 5, false, true, true },
        // Zero would let nothing be selected.
        { "multiple with maximum 0 allows 9", Value::dictionary({ { "multiple", true }, { "maximum", 0 } }), 9, false, true, true },
        { "videos only", Value::dictionary({ { "filter", "video" } }), 1, true, false, false },
        { "compressed only", Value::dictionary({ { "sizeType", Value::array({ "compressed" }) } }), 1, false, true, false },
        { "a crop allows one photo", Value::dictionary({ { "multiple", true }, { "crop", Value::dictionary({ { "width", 10 }, { "height", 10 } }) } }), 1, false, true,
            true },
    };
    for (auto const& c : cases) {
        auto const callbackId = pick(c.options);
        auto plugin = gallery();
        auto picker = plugin->pickerController();
        ASSERT_TRUE(picker) << c.label;
        EXPECT_EQ(picker->maxImagesCount(), c.maxImagesCount) << c.label;
        EXPECT_EQ(picker->allowPickingVideo(), c.video) << c.label;
        EXPECT_EQ(picker->allowPickingImage(), c.image) << c.label;
        EXPECT_EQ(picker->allowPickingOriginalPhoto(), c.original) << c.label;
        // The picker never dismisses itself; the plugin does so at the end of each pick.
        EXPECT_FALSE(picker->autoDismiss()) << c.label;
        EXPECT_TRUE(picker->showSelectedIndex()) << c.label;
        // Cancelling ends each case's pick, so the next case's pick is not turned away as pending.
        plugin->pk_imagePickerControllerDidCancel(picker);
        settle();
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        EXPECT_EQ(errorCode(answers[0]), TGGallery::kCancelledCode) << c.label;
        EXPECT_FALSE(root->presentedViewController()) << c.label;
    }
}

TEST_F(GalleryPick, PermissionDecidesBetweenPickerAlertAndAnswer)
{
    seed();
    struct Case {
        std::string label;
        int osMajor;
        PermissionStatus status;
        // The prompt's answer while undetermined.
        PermissionStatus asked;
        // The permissionAlert option sent with the pick.
        bool permissionAlert;
        // Whether the saved-photos source is available.
        bool savedPhotos;
        bool picker;
        // The first answer's code; 0 for none.
        std::int64_t code;
        // Titles of the alert's actions; empty for none.
        std::vector<std::string> actions;
    };
    auto const undetermined = PermissionStatus::notDetermined;
    std::vector<std::string> const denyActions { "Go to system settings", "Cancel" };
    std::vector<std::string> const limitActions { "Go to system settings", "Limit Alert Tips", "Cancel" };
    // Denied and restricted answer code 8 while saved photos exist, restricted without them
    // answers -3, limited with the alert shows the limit actions and no picker, and an
    // undetermined status takes the prompt's answer and then behaves as that status does.
    std::vector<Case> const cases {
        { "granted", 17, PermissionStatus::authorized, {}, false, true, true, 0, {} },
        { "limited, no alert", 17, PermissionStatus::limited, {}, false, true, true, 0, {} },
        { "limited with the alert", 17, PermissionStatus::limited, {}, true, true, false, 0, limitActions },
        { "denied, no alert", 17, PermissionStatus::denied, {}, false, true, false, 8, {} },
        { "denied with the alert", 17, PermissionStatus::denied, {}, true, true, false, 8, denyActions },
        // Left silent, the page would wait for ever.
        { "restricted is answered as denied", 17, PermissionStatus::restricted, {}, true, true, false, 8, {} },
        { "restricted, no alert", 17, PermissionStatus::restricted, {}, false, true, false, 8, {} },
        { "restricted without saved photos", 17, PermissionStatus::restricted, {}, false, false, false, -3, {} },
        { "asked, granted", 17, undetermined, PermissionStatus::authorized, false, true, true, 0, {} },
        { "asked, limited with the alert", 17, undetermined, PermissionStatus::limited, true, true, false, 0, limitActions },
        { "asked, denied", 17, undetermined, PermissionStatus::denied, false, true, false, 8, {} },
    };
    for (auto const& c : cases) {
        // Every case runs as system version 17.
        JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(c.osMajor));
        // Reset before set, so an earlier case's status or prompt does not carry over.
        DevicePermissions::reset();
        DevicePermissions::shared().set(foundation::kPhotosPermission, c.status);
        // The prompt answers at once; it only matters while the status is undetermined.
        DevicePermissions::shared().setAsk(foundation::kPhotosPermission, { .answer = c.asked, .afterSeconds = 0 });
        uikit::UIImagePickerController::setLibrarySourceAvailable(uikit::UIImagePickerControllerSourceTypeSavedPhotosAlbum, c.savedPhotos);
        auto const callbackId = pick(Value::dictionary({ { "permissionAlert", c.permissionAlert } }));
        // One second of loop time lets the prompt's answer and what follows it happen.
        loop.advance(1);
        settle();
        auto plugin = gallery();
        EXPECT_EQ(bool(plugin->pickerController()), c.picker) << c.label;
        auto const answers = answersTo(callbackId);
        // No expected code means the pick is still open: a picker or an alert is up and nothing is
        // answered.
        if (c.code == 0) {
            EXPECT_TRUE(answers.empty()) << c.label;
        } else {
            ASSERT_EQ(answers.size(), 1u) << c.label;
            EXPECT_EQ(answers[0].status(), 2) << c.label;
            EXPECT_EQ(errorCode(answers[0]), c.code) << c.label;
        }
        // The alert, if any, is the controller presented over root.
        auto alert = ref_cast<uikit::UIAlertController>(root->presentedViewController());
        ASSERT_EQ(bool(alert), !c.actions.empty()) << c.label;
        if (alert) {
            std::vector<std::string> titles;
            for (auto const& action : alert->actions())
                titles.push_back(action->title());
            EXPECT_EQ(titles, c.actions) << c.label;
            // "Cancel" answers -2 after whatever came first.
            EXPECT_TRUE(alert->tapActionTitled("Cancel")) << c.label;
            settle();
            auto const after = answersTo(callbackId);
            ASSERT_EQ(after.size(), answers.size() + 1) << c.label;
            EXPECT_EQ(errorCode(after.back()), TGGallery::kCancelledCode) << c.label;
        }
        // Closes a picker left open so the next case's pick is not pending.
        if (auto picker = plugin->pickerController()) {
            plugin->pk_imagePickerControllerDidCancel(picker);
            settle();
        }
        // Restores the saved-photos source for the next case and for teardown.
        uikit::UIImagePickerController::setLibrarySourceAvailable(uikit::UIImagePickerControllerSourceTypeSavedPhotosAlbum, true);
        EXPECT_FALSE(root->presentedViewController()) << c.label;
    }
}

TEST_F(GalleryPick, TheLimitedAlertsTipsButtonOpensThePicker)
{
    seed();
    DevicePermissions::shared().set(foundation::kPhotosPermission, PermissionStatus::limited);
    auto const callbackId = pick(Value::dictionary({ { "permissionAlert", true } }));
    auto alert = ref_cast<uikit::UIAlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    // "Limit Alert Tips" carries on to the picker instead of ending the pick, so nothing is
    // answered.
    ASSERT_TRUE(alert->tapActionTitled("Limit Alert Tips"));
    settle();
    EXPECT_TRUE(gallery()->pickerController());
    EXPECT_TRUE(answersTo(callbackId).empty());
}

TEST_F(GalleryPick, EveryEndDismissesThePickerAndEndsThePick)
{
    put("a.jpg", testpictures::jpegOf(testpictures::quadrants(40, 30)));
    seed();
    struct Case {
        std::string label;
        std::function<void(TGGallery&)> end;
        std::int64_t code;
    };
    // No assets chosen answers the no-images code and cancel the cancelled code; both must close
    // the picker and clear the pending pick.
    std::vector<Case> const cases {
        { "no images", [this](TGGallery&) { finish({}); }, TGGallery::kNoImagesCode },
        { "cancel", [](TGGallery& g) { g.pk_imagePickerControllerDidCancel(g.pickerController()); }, TGGallery::kCancelledCode },
    };
    for (auto const& c : cases) {
        auto const callbackId = pick(Value::dictionary({}));
        auto plugin = gallery();
        ASSERT_TRUE(plugin->pickerController()) << c.label;
        EXPECT_TRUE(plugin->hasPendingOperation()) << c.label;
        c.end(*plugin);
        settle();
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        EXPECT_EQ(errorCode(answers[0]), c.code) << c.label;
        EXPECT_FALSE(root->presentedViewController()) << c.label;
        EXPECT_FALSE(plugin->hasPendingOperation()) << c.label;
        EXPECT_FALSE(plugin->pickerController()) << c.label;
    }
}

TEST_F(GalleryPick, APickWhilePendingAnswersSevenAndLeavesTheFirstAlone)
{
    put("a.jpg", testpictures::jpegOf(testpictures::quadrants(40, 30)));
    seed();
    // The first pick allows three; its picker stays up.
    auto const first = pick(Value::dictionary({ { "multiple", true }, { "maximum", 3 } }));
    auto picker = gallery()->pickerController();
    // A second pick while the first is open answers at once with the pending code.
    auto const second = pick(Value::dictionary({ { "maximum", 1 } }));
    auto const answers = answersTo(second);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(errorCode(answers[0]), TGGallery::kPendingCode);
    // The first pick's picker, its callback id and the maximum of 3 in the image manager are
    // untouched by the second.
    EXPECT_EQ(gallery()->pickerController(), picker);
    EXPECT_EQ(gallery()->options()->callbackId(), first);
    EXPECT_EQ(QNPKImageManager::manager()->option()->maximum(), 3);
    // Finishing still answers the first pick exactly once.
    finish({ asset("a.jpg") });
    EXPECT_EQ(answersTo(first).size(), 1u);
}

TEST_F(GalleryPick, ASavePathThePageMayNotWriteIsRefusedFirst)
{
    seed();
    // A "_www/" folder is refused before any picker opens, with the no-file code.
    auto const callbackId = pick(Value::dictionary({ { "filename", "_www/photos/" } }));
    auto const answers = answersTo(callbackId);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(errorCode(answers[0]), TGGallery::kNoFileCode);
    EXPECT_FALSE(gallery()->pickerController());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(GalleryPick, VideosWithAFailingDownloadAreDroppedOrTriedAgain)
{
    // Three clips; the two cases differ only in the retry alert's answer.
    for (int i = 0; i < 3; ++i)
        testsupport::writeClip(photosFolder / ("v" + std::to_string(i) + ".mp4"), { .width = 32, .height = 16, .frameRate = 10, .frames = 5, .audio = false });
    struct Case {
        std::string label;
        // The retry alert's button: 0 "Cancel", 1 "Retry".
        long button;
        std::size_t files;
    };
    for (auto const& c : std::vector<Case> { { "Cancel drops it", 0, 2 }, { "Retry fetches it", 1, 3 } }) {
        // Reset between cases so the previous case's assets and cloud state do not remain.
        photos::PhotoLibraryStore::reset();
        // Only v1 comes from the cloud, one progress step every half second, with its "fails"
        // setting making the download fail.
        seed(R"({"assets": {"v1.mp4": {"cloud": {"progress": [1], "every": 0.5, "fails": 1}}}})");
        // Each case writes into its own "_doc" folder, since a copy never replaces a file already
        // there.
        auto const callbackId = pick(Value::dictionary({ { "multiple", true }, { "filter", "video" }, { "filename", "_doc/case" + std::to_string(c.button) + "/" } }));
        finish({ asset("v0.mp4"), asset("v1.mp4"), asset("v2.mp4") });
        // One second covers v1's half-second step, so its failure has shown.
        loop.advance(1);
        settle();
        // One retry alert for the one failed video, and nothing answered while it is up.
        auto alerts = uikit::UIAlertView::visibleAlertViews();
        ASSERT_EQ(alerts.size(), 1u) << c.label;
        EXPECT_TRUE(answersTo(callbackId).empty()) << c.label;
        // Button 0 is Cancel, 1 is Retry.
        ASSERT_TRUE(alerts[0]->tapButtonAtIndex(c.button)) << c.label;
        // Four one-second rounds give the retried download and the remaining copies time to
        // finish.
        for (int i = 0; i < 4; ++i) {
            loop.advance(1);
            settle();
        }
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        ASSERT_EQ(answers[0].status(), 1) << c.label << answers[0].json;
        auto const written = files(answers[0]);
        // Cancel leaves v0 and v2; Retry adds v1 for three.
        EXPECT_EQ(written.size(), c.files) << c.label;
        for (auto const& file : written)
            EXPECT_TRUE(std::filesystem::exists(file)) << c.label << " " << file;
        EXPECT_FALSE(root->presentedViewController()) << c.label;
    }
}

// A copy never replaces a file: the same video picked again into the same folder cannot be
// copied, which no retry mends, so no Retry is offered and the pick makes no file.
TEST_F(GalleryPick, TheSameVideoPickedAgainIntoTheSameFolderIsDroppedWithoutRetry)
{
    testsupport::writeClip(photosFolder / "v.mp4", { .width = 32, .height = 16, .frameRate = 10, .frames = 5, .audio = false });
    seed();
    // The first pick copies v.mp4 into the default folder.
    auto const first = pick(Value::dictionary({ { "multiple", true }, { "filter", "video" } }));
    finish({ asset("v.mp4") });
    auto answers = answersTo(first);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].status(), 1) << answers[0].json;
    auto const written = files(answers[0]);
    ASSERT_EQ(written.size(), 1u);
    // A video is copied byte for byte.
    EXPECT_EQ(readFile(written[0]), readFile(photosFolder / "v.mp4"));

    // Same video, same folder: the copy would have to replace the first one.
    auto const second = pick(Value::dictionary({ { "multiple", true }, { "filter", "video" } }));
    finish({ asset("v.mp4") });
    // No retry alert is shown.
    EXPECT_TRUE(uikit::UIAlertView::visibleAlertViews().empty());
    answers = answersTo(second);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status(), 2);
    // The only item made no file, so the pick fails with the no-file code.
    EXPECT_EQ(answers[0].message().asInt(), TGGallery::kNoFileCode) << answers[0].json;
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(GalleryPick, ItemsThatMakeNoFileAreLeftOutAndNoneAnswersMinusFive)
{
    put("a.jpg", testpictures::jpegOf(testpictures::quadrants(40, 30)));
    testsupport::writeClip(photosFolder / "v.mp4", { .width = 32, .height = 16, .frameRate = 10, .frames = 5, .audio = false });
    seed();
    // A video whose file went away after the seed cannot be exported: no Retry, no file.
    std::filesystem::remove(photosFolder / "v.mp4");
    // Filter "none" allows both videos and photos.
    auto const both = pick(Value::dictionary({ { "multiple", true }, { "filter", "none" } }));
    finish({ asset("v.mp4"), asset("a.jpg") });
    EXPECT_TRUE(uikit::UIAlertView::visibleAlertViews().empty());
    auto answers = answersTo(both);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].status(), 1) << answers[0].json;
    // Only the photo is answered; the video is left out.
    EXPECT_EQ(files(answers[0]).size(), 1u);

    auto const none = pick(Value::dictionary({ { "multiple", true }, { "filter", "none" } }));
    // Only the missing video: nothing is written, so the no-file code.
    finish({ asset("v.mp4") });
    answers = answersTo(none);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status(), 2);
    EXPECT_EQ(answers[0].message().asInt(), TGGallery::kNoFileCode) << answers[0].json;
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(GalleryPick, AFrameClosedMidChainAnswersNothingAndAnotherFramesCloseChangesNothing)
{
    // Three large photos make each item slow enough that the close lands mid-chain.
    for (int i = 0; i < 3; ++i)
        put("p" + std::to_string(i) + ".jpg", testpictures::jpegOf(testpictures::quadrants(1600, 1200)));
    seed();
    // A second frame whose close must not touch the main frame's pick.
    auto other = app->openFrame("", "other");
    auto const callbackId = pick(Value::dictionary({ { "multiple", true } }));
    auto plugin = gallery();
    app->app()->appWindow()->closeFrame(other, { "none", 0 });
    settle();
    EXPECT_TRUE(plugin->pickerController()) << "another frame's close leaves this pick";

    // One cover object three times is enough; only the assets matter.
    std::vector<Ref<NSObject>> covers(3, uikit::UIImage::imageWithRGBA(1, 1, std::vector<std::uint8_t>(4, 255)));
    plugin->imagePickerControllerDidFinishPickingPhotos(plugin->pickerController(), foundation::NSArray::create(covers),
        arrayOf({ asset("p0.jpg"), asset("p1.jpg"), asset("p2.jpg") }), false, foundation::NSArray::create());
    // The first item is on its way; the page goes.
    plugin->onOwnFrameWillClose();
    settle();
    // A closed page gets no answer.
    EXPECT_TRUE(answersTo(callbackId).empty());
    // The close ends the pick and dismisses the picker.
    EXPECT_FALSE(plugin->hasPendingOperation());
    EXPECT_FALSE(root->presentedViewController());
    // At most the item already under way was written.
    EXPECT_LE(plugin->defalutSelectImages().size(), 1u) << "nothing after the close is written";
}

TEST_F(GalleryPick, ACropAnswersItsFileAndGoesIntoTheAlbumWhenAsked)
{
    put("a.jpg", testpictures::jpegOf(testpictures::quadrants(400, 300)));
    seed();
    // The asset count before, to see which case adds to the library.
    auto const before = photos::PhotoLibraryStore::shared().assets().size();
    std::vector<Path> crops;
    struct Case {
        std::string label;
        bool saveToAlbum;
    };
    for (auto const& c : std::vector<Case> { { "crop", false }, { "crop into the album", true } }) {
        // A crop picks one photo; saveToAlbum decides whether the crop also becomes a library
        // asset.
        auto const callbackId = pick(Value::dictionary({ { "crop", Value::dictionary({ { "width", 100 }, { "height", 50 }, { "saveToAlbum", c.saveToAlbum } }) } }));
        // The crop screen is skipped: its success callback is taken from the manager and called by
        // the test.
        auto success = QNPKImageManager::manager()->takeCropSuccessCallback();
        ASSERT_TRUE(success) << c.label;
        auto crop = uikit::UIImage::imageWithContentsOfFile(asset("a.jpg")->record().file.string());
        // Called from a global queue, off the main thread, with the whole photo as the crop.
        dispatch::globalQueue().async([success, crop] { success(crop); });
        settle();
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        ASSERT_EQ(answers[0].status(), 1) << c.label << answers[0].json;
        // A crop's answer reports multiple as true.
        EXPECT_TRUE(answers[0].message()["multiple"].asBool()) << c.label;
        auto const written = files(answers[0]);
        ASSERT_EQ(written.size(), 1u) << c.label;
        // A crop is written as JPEG under ".jpg".
        EXPECT_EQ(written[0].extension(), ".jpg") << c.label;
        EXPECT_TRUE(std::filesystem::exists(written[0])) << c.label;
        EXPECT_FALSE(root->presentedViewController()) << c.label;
        crops.push_back(written[0]);
    }
    // Both crops came within one second: the second got a free name beside the first.
    ASSERT_EQ(crops.size(), 2u);
    // The two names differ although both crops came in the same second.
    EXPECT_NE(crops[0], crops[1]);
    EXPECT_TRUE(std::filesystem::exists(crops[0]));
    // Only the case with saveToAlbum added an asset.
    EXPECT_EQ(photos::PhotoLibraryStore::shared().assets().size(), before + 1);
}

TEST_F(GalleryPick, TheOldSystemPickerAnswersOnlyAFileItWrote)
{
    // System version 6 opens the system image picker instead of the gallery's own.
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(6));
    seed();
    struct Case {
        std::string label;
        bool withImage;
        std::int64_t status;
    };
    for (auto const& c : std::vector<Case> { { "an image", true, 1 }, { "no image", false, 2 } }) {
        auto const callbackId = pick(Value::dictionary({}));
        auto plugin = gallery();
        auto picker = plugin->systemPickerController();
        ASSERT_TRUE(picker) << c.label;
        EXPECT_FALSE(plugin->pickerController()) << c.label;
        // It opens on the photo library and lists images only.
        EXPECT_EQ(picker->sourceType(), uikit::UIImagePickerControllerSourceTypePhotoLibrary) << c.label;
        EXPECT_EQ(picker->mediaTypes(), std::vector<std::string> { uikit::kUTTypeImage }) << c.label;
        // With an original image the pick has a picture to write; with the media type alone it has
        // nothing.
        auto info = c.withImage
            ? foundation::NSDictionary::create({ { uikit::UIImagePickerControllerMediaType, foundation::NSString::create(uikit::kUTTypeImage) },
                  { uikit::UIImagePickerControllerOriginalImage, uikit::UIImage::imageWithRGBA(2, 2, std::vector<std::uint8_t>(16, 200)) } })
            : foundation::NSDictionary::create({ { uikit::UIImagePickerControllerMediaType, foundation::NSString::create(uikit::kUTTypeImage) } });
        plugin->imagePickerControllerDidFinishPickingMediaWithInfo(picker, info);
        settle();
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        EXPECT_EQ(answers[0].status(), c.status) << c.label << answers[0].json;
        if (c.status == 1) {
            EXPECT_FALSE(answers[0].message()["multiple"].asBool());
            auto const written = files(answers[0]);
            ASSERT_EQ(written.size(), 1u);
            EXPECT_TRUE(std::filesystem::exists(written[0]));
        } else {
            // Nothing written answers the no-file code.
            EXPECT_EQ(answers[0].message().asInt(), TGGallery::kNoFileCode) << c.label;
        }
        EXPECT_FALSE(root->presentedViewController()) << c.label;
    }
}

TEST_F(GalleryPick, TheOldSystemPickerListsTheLibraryAndWritesTheTappedItem)
{
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(6));
    // Lying on its side: the file keeps it so, the answer's picture is upright.
    put("side.jpg", testpictures::jpegOf(testpictures::quadrants(40, 20), 90, 6));
    // A 32 x 16 clip for the movie row.
    testsupport::writeClip(photosFolder / "clip.mp4", { .width = 32, .height = 16, .frameRate = 10, .frames = 5, .audio = false });
    seed();
    struct Case {
        std::string label;
        std::string filter;
        std::vector<std::string> rows;
        std::size_t tapped;
        std::string extension;
    };
    // Filter "image" lists the photo alone; "none" lists both, and the movie is tapped.
    std::vector<Case> const cases {
        { "photos only", "image", { "side.jpg" }, 0, ".png" },
        { "both, the movie", "none", { "clip.mp4", "side.jpg" }, 0, ".mov" },
    };
    for (auto const& c : cases) {
        auto const callbackId = pick(Value::dictionary({ { "filter", c.filter } }));
        auto picker = gallery()->systemPickerController();
        ASSERT_TRUE(picker) << c.label;
        auto screen = ref_cast<uikit::UIImagePickerLibraryScreen>(picker->topViewController());
        ASSERT_TRUE(screen) << c.label;
        // Layout fills the screen's items before they are read.
        screen->view()->layoutIfNeeded();
        std::vector<std::string> rows;
        for (auto const& item : screen->items())
            rows.push_back(item.name);
        // Sorted for comparison only; the tapped row's index is found in the screen's own order.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows) << c.label;
        auto const index = std::find_if(screen->items().begin(), screen->items().end(), [&](auto const& item) { return item.name == c.rows[c.tapped]; })
            - screen->items().begin();
        ASSERT_TRUE(screen->tableView()->tapRowAtIndexPath(uikit::NSIndexPath::indexPathForRow(index, 0))) << c.label;
        settle();
        auto const answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u) << c.label;
        ASSERT_EQ(answers[0].status(), 1) << c.label << answers[0].json;
        auto const written = files(answers[0]);
        ASSERT_EQ(written.size(), 1u) << c.label;
        // A photo is written as ".png", a movie as ".mov".
        EXPECT_EQ(written[0].extension(), c.extension) << c.label;
        if (c.extension == ".mov") {
            // The movie is copied byte for byte despite the new extension.
            EXPECT_EQ(readFile(written[0]), readFile(photosFolder / "clip.mp4")) << c.label;
        } else {
            auto image = uikit::UIImage::imageWithContentsOfFile(written[0].string());
            ASSERT_TRUE(image) << c.label;
            // side.jpg is stored 40 x 20 with orientation 6, so the written picture is 20 x 40.
            EXPECT_EQ(image->pixelWidth(), 20) << c.label;
            EXPECT_EQ(image->pixelHeight(), 40) << c.label;
        }
        EXPECT_FALSE(root->presentedViewController()) << c.label;
    }
}

TEST_F(GalleryPick, AnOldPadShowsThePickerInAPopoverThatATapOutsideCancels)
{
    // Version 8 on a pad: the picker goes into a popover instead of being presented over root.
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(8));
    uikit::UIDevice::setUserInterfaceIdiom(uikit::UIUserInterfaceIdiomPad);
    seed();
    auto const callbackId = pick(Value::dictionary({}));
    auto plugin = gallery();
    auto popover = plugin->popoverController();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_FALSE(root->presentedViewController());
    auto const frame = app->mainFrame()->frame();
    EXPECT_EQ(popover->anchorRect(), TGGallery::defaultPopoverRect(frame));
    // The anchor sits kPopoverLift above the frame's vertical middle: for a frame at y 0 and 1024
    // high, 512 minus the lift.
    EXPECT_EQ(popover->anchorRect().origin.y, frame.origin.y + frame.size.height / 2 - TGGallery::kPopoverLift);
    // The page's frame moves (a rotation): the popover follows its anchor.
    app->mainFrame()->setFrame({ frame.origin, { frame.size.height, frame.size.width } });
    // onNeedLayout moves the anchor to the new frame's default rectangle.
    plugin->onNeedLayout();
    EXPECT_EQ(popover->anchorRect(), TGGallery::defaultPopoverRect(app->mainFrame()->frame()));
    EXPECT_NE(popover->anchorRect(), TGGallery::defaultPopoverRect(frame));
    // A tap outside counts as a cancel and ends the pick.
    popover->dismissByUser();
    settle();
    auto const answers = answersTo(callbackId);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(errorCode(answers[0]), TGGallery::kCancelledCode);
    EXPECT_FALSE(plugin->popoverController());
    EXPECT_FALSE(plugin->hasPendingOperation());
}

TEST_F(GalleryPick, OverMaximumNoticesKeepTheirCallback)
{
    seed();
    // Maximum 2 with multiple; the notices go to the pick's "over" callback id.
    pick(Value::dictionary({ { "multiple", true }, { "maximum", 2 } }));
    auto plugin = gallery();
    // Two notices, both answered, so the callback must be kept after the first.
    plugin->pk_imagePickerControllerPickOverMaxCount(plugin->pickerController());
    plugin->pk_imagePickerControllerPickOverMaxCount(plugin->pickerController());
    settle();
    auto const notices = answersTo("over");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].status(), 1);
    // Each notice is status 1 with 0 as its message.
    EXPECT_EQ(notices[0].message().asInt(), 0);
    EXPECT_TRUE(notices[0].keepCallback());
}

TEST(GalleryFileNames, LibraryNamesStayInsideTheSaveFolder)
{
    struct Case {
        std::string libraryName;
        bool original, jpeg;
        std::string expected;
    };
    // The time is written in whole seconds; JPEG data gets the stem plus ".jpg" whatever the
    // library extension, other data keeps its name; path parts and slashes are dropped, so
    // "../../Library/x.png" becomes "Libraryx.png", and a name with nothing left becomes "photo".
    std::vector<Case> const cases {
        { "IMG_0001.JPG", false, true, "1700000000-compressed-IMG_0001.jpg" },
        { "IMG_0002.PNG", false, true, "1700000000-compressed-IMG_0002.jpg" },
        { "IMG_0003.HEIC", true, true, "1700000000-origin-IMG_0003.jpg" },
        { "anim.gif", false, false, "1700000000-compressed-anim.gif" },
        { "../../Library/x.png", true, false, "1700000000-origin-Libraryx.png" },
        { "..", true, false, "1700000000-origin-photo" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(TGGallery::imageFileName(1700000000.4, c.original, c.libraryName, c.jpeg), c.expected) << c.libraryName;
}

TEST_F(GalleryPick, AuthorizationAnswers)
{
    struct Case {
        PermissionStatus status;
        int legacy;
        std::string_view probe;
    };
    // Restricted and denied both read as denied to the page; limited reads as authorized, in the
    // legacy status too.
    std::vector<Case> const cases {
        { PermissionStatus::notDetermined, TGAuthorizeStatusNotDetermined, g_tmb_string_notDetermined },
        { PermissionStatus::restricted, TGAuthorizeStatusRestricted, g_tmb_string_denied },
        { PermissionStatus::denied, TGAuthorizeStatusDenied, g_tmb_string_denied },
        { PermissionStatus::authorized, TGAuthorizeStatusAuthorized, g_tmb_string_authorized },
        { PermissionStatus::limited, TGAuthorizeStatusAuthorized, g_tmb_string_authorized },
    };
    for (auto const& c : cases) {
        DevicePermissions::shared().set(foundation::kPhotosPermission, c.status);
        EXPECT_EQ(gallery()->authorizeStatus(), c.legacy) << c.probe;
        EXPECT_EQ(TGGallery::authorizationStatus()->description(), c.probe);
    }
}

}
