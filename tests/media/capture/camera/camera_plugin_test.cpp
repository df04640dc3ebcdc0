// The camera plugin through the script bridge and the camera picker's test face: the start's
// checks in their order, stills, the crop step's success, failure and cancel, movies, and
// closing frames.

#include "bridge/navigator/tg_permission_probe.h"
#include "media/capture/camera/tg_empty_black_view_controller.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "platform/avfoundation/av_url_asset.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/notification_center.h"
#include "platform/image/image_decoder.h"
#include "platform/photos/photo_library_store.h"
#include "platform/progressview/progress_hud.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_window.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/media/capture/camera/camera_fixture.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>

namespace cameratest {
namespace {

using foundation::DevicePermissions;
using foundation::PermissionStatus;
using foundation::Value;
using uikit::UIImagePickerController;

// Reads the whole file as raw bytes; a path that can't be opened gives an empty string.
std::string readFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Sniffs the image format from the file's bytes rather than its name.
image::Format formatOfFile(std::filesystem::path const& path)
{
    auto const bytes = readFile(path);
    return image::formatOf({ reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size() });
}

// The standard 300 x 200 crop request; each key in more is set on top, so a "crop" in more
// replaces the default one.
Value cropOptions(Value::Dictionary more = {})
{
    Value::Dictionary options { { "crop", Value::dictionary({ { "width", 300.0 }, { "height", 200.0 } }) } };
    for (auto const& [key, value] : more)
        options.set(key, value);
    return Value(std::move(options));
}

// Fixture for the plugin tests; the using lines make call and putInCamera public so the lambdas in
// the case tables, which take a CameraPlugin&, can reach them.
class CameraPlugin : public CameraFixture {
public:
    using CameraFixture::call;
    using CameraFixture::putInCamera;

protected:
    CameraPlugin()
    {
        // Fills the camera folder with a 1600 x 1200 landscape picture and an 800 x 600 one stored
        // with EXIF 6; AStillIsWrittenAndAnsweredOnce expects the first as its first shot and the
        // portrait as its second.
        putInCamera("a-sunset.jpg", testpictures::jpegOf(testpictures::quadrants(1600, 1200), 90));
        putInCamera("b-portrait.jpg", testpictures::jpegOf(testpictures::quadrants(800, 600), 90, 6));
    }

    // Fails the test if the button is missing, then fires its touch-up-inside actions as a tap
    // would.
    static void tap(Ref<uikit::UIButton> const& button)
    {
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(uikit::UIControlEventTouchUpInside);
    }

    // The crop screen pushed onto the picker after a shot.
    Ref<media::QNPhotoSizeEditController> cropScreen()
    {
        // Without a picker there is no crop screen; otherwise the loop runs until idle so the push
        // that follows a shot has landed before the top view controller is read.
        auto shown = picker();
        if (!shown)
            return nullptr;
        loop.runUntilIdle();
        return ref_cast<media::QNPhotoSizeEditController>(shown->topViewController());
    }

    // Gives the single answer as "code message", or the answer count when there is not exactly
    // one, so a failed comparison shows what came back.
    std::string answeredError(std::string const& callbackId)
    {
        auto answers = answersTo(callbackId);
        if (answers.size() != 1)
            return "answers: " + std::to_string(answers.size());
        return std::to_string(answers[0].message()["code"].asInt()) + " " + answers[0].message()["message"].asString();
    }
};

TEST_F(CameraPlugin, TheStartChecksInOrder)
{
    // Each case holds the action, a set-up run before the call, and the expected refusal as "code
    // message".
    struct Case {
        std::string label;
        std::string action;
        std::function<void(CameraPlugin&)> setUp;
        // Empty: the camera opens.
        std::string answer;
    };
    // permission sets a status at once; asked leaves it undetermined and has the prompt answer
    // after 0.5 s, inside the second the loop advances after each call.
    auto permission = [](char const* name, PermissionStatus status) {
        return [name, status](CameraPlugin&) { DevicePermissions::shared().set(name, status); };
    };
    auto asked = [](char const* name, PermissionStatus answer) {
        return [name, answer](CameraPlugin&) {
            DevicePermissions::shared().set(name, PermissionStatus::notDetermined);
            DevicePermissions::shared().setAsk(name, { .answer = answer, .afterSeconds = 0.5 });
        };
    };
    // Worked cases: a refused or restricted camera answers code 2 before any picker; a refused
    // microphone blocks only video; a call while another is up is busy; a missing device 0 is
    // invalid, while a missing device 1 still opens the camera.
    std::vector<Case> const cases {
        { "camera granted", "captureImage", [](CameraPlugin&) { }, "" },
        { "camera refused", "captureImage", permission(foundation::kCameraPermission, PermissionStatus::denied), "2 No filming permission" },
        { "camera restricted", "captureImage", permission(foundation::kCameraPermission, PermissionStatus::restricted),
            "2 No filming permission" },
        { "camera asked, granted", "captureImage", asked(foundation::kCameraPermission, PermissionStatus::authorized), "" },
        { "camera asked, refused", "captureImage", asked(foundation::kCameraPermission, PermissionStatus::denied), "2 No filming permission" },
        { "microphone refused for video", "startVideoCapture", permission(foundation::kMicrophonePermission, PermissionStatus::denied),
            "2 No microphone permissions" },
        { "microphone asked, granted", "startVideoCapture",
            [asked](CameraPlugin& t) {
                // Something to record: without a video the camera offers no video mode.
                t.putInCamera("clip.mp4", "a movie");
                asked(foundation::kMicrophonePermission, PermissionStatus::authorized)(t);
            },
            "" },
        { "the microphone is not asked for a photo", "captureImage", permission(foundation::kMicrophonePermission, PermissionStatus::denied), "" },
        { "busy", "captureImage", [](CameraPlugin& t) { t.call("captureImage", Value()); }, "2 device busy" },
        { "device invalid", "captureImage", [](CameraPlugin&) { UIImagePickerController::setCameraDeviceAvailable(0, false); },
            "2 device invalid" },
        { "the front camera missing", "captureImage",
            [](CameraPlugin&) { UIImagePickerController::setCameraDeviceAvailable(1, false); }, "" },
        // A save path the page may not write: refused before the camera opens.
        { "a save path inside _www", "captureImage", [](CameraPlugin&) { }, "2 save path not writable" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case first grants both permissions and makes both devices available again, undoing
        // what an earlier case's set-up changed.
        DevicePermissions::shared().set(foundation::kCameraPermission, PermissionStatus::authorized);
        DevicePermissions::shared().set(foundation::kMicrophonePermission, PermissionStatus::authorized);
        UIImagePickerController::setCameraDeviceAvailable(0, true);
        UIImagePickerController::setCameraDeviceAvailable(1, true);
        c.setUp(*this);
        // The picker left up by this case's set-up, if any (the busy case's first call), so a
        // refusal can be shown to leave it in place.
        auto const before = picker();
        // Only the save-path case passes options; its filename points inside _www.
        auto options = c.label == "a save path inside _www" ? Value::dictionary({ { "filename", "_www/shot.jpg" } }) : Value();
        auto const callbackId = call(c.action, options);
        loop.advance(1);
        // An opened camera has no answer yet, a pending operation, and a picker presented from the
        // window's root.
        if (c.answer.empty()) {
            EXPECT_TRUE(answersTo(callbackId).empty());
            ASSERT_TRUE(picker());
            EXPECT_TRUE(camera()->hasPendingOperation());
            EXPECT_EQ(picker()->presentingViewController().get(), root.get());
        } else {
            EXPECT_EQ(answeredError(callbackId), c.answer);
            // The first call's picker is left as it was.
            EXPECT_EQ(picker().get(), before.get());
        }
        // Cancels whatever picker is up and checks the plugin is free, so the next case starts
        // with no pending call.
        if (auto shown = picker())
            shown->cancel();
        loop.runUntilIdle();
        ASSERT_FALSE(camera()->hasPendingOperation());
    }
}

TEST_F(CameraPlugin, AStillIsWrittenAndAnsweredOnce)
{
    // A filename ending in a slash is a folder: the answer is a path under it whose name begins
    // photo_.
    auto const callbackId = call("captureImage", Value::dictionary({ { "filename", "_doc/shots/" } }));
    ASSERT_TRUE(picker());
    // In still mode the shutter's accessibility label reads "Take Picture".
    EXPECT_EQ(picker()->shutterButton()->accessibilityLabel(), "Take Picture");
    tap(picker()->shutterButton());
    ASSERT_TRUE(waitForAnswer(callbackId));
    auto answers = answersTo(callbackId);
    ASSERT_EQ(answers.size(), 1u);
    // Status 1 is success and the message is the page-side path, which answeredFile maps into the
    // sandbox.
    EXPECT_EQ(answers[0].status(), 1);
    auto const file = answeredFile(answers[0]);
    EXPECT_TRUE(answers[0].message().asString().starts_with("_doc/shots/photo_")) << answers[0].json;
    EXPECT_EQ(formatOfFile(file), image::Format::jpeg);
    auto saved = uikit::UIImage::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(saved);
    // 1600 x 1200 at the default 1280*720 resolution gives 1280 x 960, its long side 1280.
    EXPECT_EQ(saved->size(), (CGSize { 1280, 960 }));
    EXPECT_FALSE(camera()->hasPendingOperation());
    // Once answered, the picker is dismissed and the call cleared.
    EXPECT_FALSE(root->presentedViewController());

    // The next shot is the folder's next picture, the portrait one, upright at 960 x 1280; PNG.
    auto const second = call("captureImage", Value::dictionary({ { "format", "png" } }));
    // takePicture stands in for a tap on the shutter.
    picker()->takePicture();
    ASSERT_TRUE(waitForAnswer(second));
    auto const portrait = answeredFile(answersTo(second)[0]);
    EXPECT_EQ(formatOfFile(portrait), image::Format::png);
    // 800 x 600 stored with EXIF 6 shows as 600 x 800; upright and scaled to a long side of 1280
    // it is 960 x 1280.
    EXPECT_EQ(uikit::UIImage::imageWithContentsOfFile(portrait.string())->size(), (CGSize { 960, 1280 }));
}

TEST_F(CameraPlugin, AStillThatCannotBeWrittenIsNoSuccess)
{
    // The target's folder is a file: nothing can be written there.
    std::ofstream(doc() / "blocked") << "a file";
    // The file named blocked makes the target's parent folder a file, so the still can't be
    // written.
    auto const callbackId = call("captureImage", Value::dictionary({ { "filename", "_doc/blocked/shot.jpg" } }));
    picker()->takePicture();
    ASSERT_TRUE(waitForAnswer(callbackId));
    // -5 with the plugin's own text for -5, so the check doesn't fix the wording.
    EXPECT_EQ(answeredError(callbackId), "-5 " + camera()->errorMsgWithCode(-5));
    EXPECT_FALSE(camera()->hasPendingOperation());
}

TEST_F(CameraPlugin, TheCropStepWritesOnceAndAnswersOnce)
{
    // With a crop, the plugin presents an empty host screen from root and shows the picker inside
    // it.
    auto const callbackId = call("captureImage", cropOptions({ { "filename", "_doc/crop.jpg" } }));
    auto host = camera()->emptyViewController();
    ASSERT_TRUE(host);
    EXPECT_EQ(root->presentedViewController().get(), host.get());
    picker()->takePicture();
    auto screen = cropScreen();
    ASSERT_TRUE(screen);
    // The editor's confirm button is labelled "Done"; tapping it writes and answers, and the extra
    // second after the answer lets the dismissals finish before the checks.
    EXPECT_EQ(screen->clipToolbar()->confirmButton()->accessibilityLabel(), "Done");
    tap(screen->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(callbackId));
    loop.advance(1);
    auto answers = answersTo(callbackId);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message().asString(), "_doc/crop.jpg");
    // The cropped file sits at the requested path with the crop's 300 x 200 sides.
    auto cropped = uikit::UIImage::imageWithContentsOfFile((doc() / "crop.jpg").string());
    ASSERT_TRUE(cropped);
    // Resized to fit 300 x 200.
    EXPECT_EQ(cropped->size(), (CGSize { 300, 200 }));
    EXPECT_FALSE(camera()->hasPendingOperation());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(CameraPlugin, ACropOverAnExistingFileAnswersMinus5AndTheNextShotWorks)
{
    // The target already holds a file, so the crop's write fails.
    std::ofstream(doc() / "crop.jpg") << "already here";
    auto const first = call("captureImage", cropOptions({ { "filename", "_doc/crop.jpg" } }));
    picker()->takePicture();
    tap(cropScreen()->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(first));
    EXPECT_EQ(answeredError(first), "-5 " + camera()->errorMsgWithCode(-5));
    // The file that was there keeps its bytes.
    EXPECT_EQ(readFile(doc() / "crop.jpg"), "already here");
    EXPECT_FALSE(camera()->hasPendingOperation());
    // A second lets the screens go; then a fresh crop call to a new path must succeed.
    loop.advance(1);

    auto const second = call("captureImage", cropOptions({ { "filename", "_doc/crop2.jpg" } }));
    ASSERT_TRUE(picker());
    picker()->takePicture();
    tap(cropScreen()->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(second));
    EXPECT_EQ(answersTo(second)[0].message().asString(), "_doc/crop2.jpg");
}

TEST_F(CameraPlugin, ACropStepThatFailsAnswersMinus5AndKeepsThePage)
{
    auto const callbackId = call("captureImage", cropOptions());
    picker()->takePicture();
    ASSERT_TRUE(cropScreen());
    // The crop step could not render.
    auto fail = media::QNPKImageManager::manager()->takeCropFailCallback();
    ASSERT_TRUE(fail);
    fail(nullptr);
    ASSERT_TRUE(waitForAnswer(callbackId));
    loop.advance(1);
    EXPECT_EQ(answeredError(callbackId), "-5 " + camera()->errorMsgWithCode(-5));
    // The failure dismisses everything and frees the call, yet the plugin keeps its frame context,
    // so an ordinary shot right after still answers status 1.
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(camera()->hasPendingOperation());
    EXPECT_TRUE(camera()->JSFrameContext());
    auto const next = call("captureImage", Value());
    picker()->takePicture();
    ASSERT_TRUE(waitForAnswer(next));
    EXPECT_EQ(answersTo(next)[0].status(), 1);
}

TEST_F(CameraPlugin, CancellingTheCropReopensTheCameraForTheSameCall)
{
    auto const callbackId = call("captureImage", cropOptions({ { "filename", "_doc/again.jpg" } }));
    auto host = camera()->emptyViewController();
    // The first picker, kept to tell it from the one a cancel opens.
    auto firstPicker = picker();
    firstPicker->takePicture();
    auto screen = cropScreen();
    ASSERT_TRUE(screen);
    // Cancel in the editor answers nothing: it opens a new picker in the same host for the same
    // callback id and sets editCanceled.
    tap(screen->clipToolbar()->cancelButton());
    loop.runUntilIdle();
    // A new picker in the same host, for the same callback id; the page stays the plugin's.
    ASSERT_TRUE(picker());
    EXPECT_NE(picker().get(), firstPicker.get());
    EXPECT_EQ(picker()->callbackId(), callbackId);
    EXPECT_TRUE(camera()->editCanceled());
    EXPECT_EQ(camera()->emptyViewController().get(), host.get());
    EXPECT_EQ(root->presentedViewController().get(), host.get());
    EXPECT_TRUE(camera()->JSFrameContext());
    EXPECT_TRUE(answersTo(callbackId).empty());
    // The editor goes a second later.
    EXPECT_EQ(firstPicker->topViewController().get(), screen.get());
    loop.advance(1);
    EXPECT_NE(firstPicker->topViewController().get(), screen.get());

    // The reopened camera's shot goes through the crop again, ends in one answer to the original
    // id, and resets editCanceled.
    picker()->takePicture();
    tap(cropScreen()->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(callbackId));
    loop.advance(1);
    auto answers = answersTo(callbackId);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message().asString(), "_doc/again.jpg");
    EXPECT_FALSE(camera()->editCanceled());
}

// A second crop call while the first one's editor is up is busy and changes nothing of the
// first: its cancelled crop's new shot is still answered to the first call, once.
TEST_F(CameraPlugin, ASecondCropCallDuringTheEditorLeavesTheFirstCallWhole)
{
    auto const first = call("captureImage", cropOptions({ { "filename", "_doc/first.jpg" } }));
    picker()->takePicture();
    auto screen = cropScreen();
    ASSERT_TRUE(screen);
    // A second crop call while the first one's editor is up is answered busy at once.
    auto const second = call("captureImage", cropOptions({ { "filename", "_doc/second.jpg" } }));
    loop.runUntilIdle();
    EXPECT_EQ(answeredError(second), "2 device busy");

    tap(screen->clipToolbar()->cancelButton());
    loop.runUntilIdle();
    ASSERT_TRUE(picker());
    // The cancel reopens the camera for the first id, not the second.
    EXPECT_EQ(picker()->callbackId(), first);
    picker()->takePicture();
    tap(cropScreen()->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(first));
    loop.advance(1);
    ASSERT_EQ(answersTo(first).size(), 1u);
    EXPECT_EQ(answersTo(first)[0].message().asString(), "_doc/first.jpg");
    // The second call keeps its single busy answer, and its file is never written.
    EXPECT_EQ(answersTo(second).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(doc() / "second.jpg"));
}

// A new shot after a cancelled crop that cannot start answers its refusal and takes the host
// screen away with it: no dead camera stays up.
TEST_F(CameraPlugin, ARefusedNewShotAfterACropCancelEndsTheCall)
{
    // Each case names a way to make the camera fail to reopen, and the refusal it answers.
    struct Case {
        std::string label;
        std::function<void()> refuse;
        std::string answer;
    };
    std::vector<Case> const cases {
        { "the camera permission gone", [] { DevicePermissions::shared().set(foundation::kCameraPermission, PermissionStatus::denied); },
            "2 No filming permission" },
        { "the camera gone", [] { UIImagePickerController::setCameraDeviceAvailable(0, false); }, "2 device invalid" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        DevicePermissions::shared().set(foundation::kCameraPermission, PermissionStatus::authorized);
        UIImagePickerController::setCameraDeviceAvailable(0, true);
        auto const callbackId = call("captureImage", cropOptions());
        picker()->takePicture();
        auto screen = cropScreen();
        ASSERT_TRUE(screen);
        // The refusal is set before the cancel, so the reopen that the cancel starts is the one
        // refused.
        c.refuse();
        tap(screen->clipToolbar()->cancelButton());
        // Two seconds cover the editor's one-second removal and the dismissals.
        loop.advance(2);
        EXPECT_EQ(answeredError(callbackId), c.answer);
        // The refusal goes to the original call, the host screen is dismissed, the call cleared
        // and editCanceled reset.
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_FALSE(camera()->hasPendingOperation());
        EXPECT_FALSE(camera()->editCanceled());
    }
    // The camera is free again.
    DevicePermissions::shared().set(foundation::kCameraPermission, PermissionStatus::authorized);
    UIImagePickerController::setCameraDeviceAvailable(0, true);
    // With the permission and the device restored, a new call opens a picker and waits without an
    // answer.
    auto const next = call("captureImage", Value());
    loop.runUntilIdle();
    EXPECT_TRUE(answersTo(next).empty());
    EXPECT_TRUE(picker());
}

TEST_F(CameraPlugin, SaveToAlbumAddsTheCropToTheLibrary)
{
    // Album saves need the photos permission; the library's size before the shot is the base to
    // compare with.
    DevicePermissions::shared().set(foundation::kPhotosPermission, PermissionStatus::authorized);
    auto const before = photos::PhotoLibraryStore::shared().assets().size();
    // Here saveToAlbum sits inside the crop dictionary.
    Value::Dictionary crop { { "width", 300.0 }, { "height", 200.0 }, { "saveToAlbum", true } };
    auto const callbackId = call("captureImage", Value::dictionary({ { "crop", Value(crop) } }));
    picker()->takePicture();
    tap(cropScreen()->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(callbackId));
    // The library add may land after the answer, so the loop runs until the count has grown by
    // one.
    ASSERT_TRUE(loop.runUntil([&] { return photos::PhotoLibraryStore::shared().assets().size() == before + 1; }));
}

TEST_F(CameraPlugin, ACropOptionOfAVideoIsIgnored)
{
    // A 64 x 48, 10-frame clip in the camera folder for the recording to hand back.
    testsupport::writeClip(cameraFolder() / "clip.mp4", { .width = 64, .height = 48, .frameRate = 10, .frames = 10, .audio = false });
    auto const callbackId = call("startVideoCapture", cropOptions({ { "videoCompress", false } }));
    ASSERT_TRUE(picker());
    // For video the crop options are ignored: no host screen, and the picker is presented straight
    // from root.
    EXPECT_FALSE(camera()->emptyViewController());
    EXPECT_EQ(root->presentedViewController().get(), picker().get());
    // The shutter label turns from "Record" to "Stop" on the first tap; the second tap stops and
    // hands the movie over.
    EXPECT_EQ(picker()->shutterButton()->accessibilityLabel(), "Record");
    tap(picker()->shutterButton());
    EXPECT_EQ(picker()->shutterButton()->accessibilityLabel(), "Stop");
    tap(picker()->shutterButton());
    ASSERT_TRUE(waitForAnswer(callbackId));
    EXPECT_EQ(answersTo(callbackId)[0].status(), 1);
}

TEST_F(CameraPlugin, MoviesAreCompressedOrCopiedAndTheirTemporaryFilesGo)
{
    testsupport::writeClip(cameraFolder() / "clip.mp4", { .width = 64, .height = 48, .frameRate = 10, .frames = 10, .audio = false });
    auto const tmp = app->sandbox().tmp();
    // Runs once compressing and once copying; both must give an h264 .mp4 of the clip's 64-pixel
    // width.
    for (bool compress : { true, false }) {
        SCOPED_TRACE(compress ? "compressed" : "copied");
        auto const callbackId = call("startVideoCapture", Value::dictionary({ { "videoCompress", compress }, { "videoMaximumDuration", 2.0 } }));
        ASSERT_TRUE(picker());
        // videoMaximumDuration 2.0 reaches the picker as 2; recording for 1.5 s stays under it.
        EXPECT_EQ(picker()->videoMaximumDuration(), 2);
        ASSERT_TRUE(picker()->startVideoCapture());
        loop.advance(1.5);
        // The HUD shows from the moment the movie is handed over until it is answered.
        picker()->stopVideoCapture();
        // Right after stop, before the answer, a ProgressHUD must be among the key window's
        // subviews.
        auto const window = uikit::UIApplication::sharedApplication()->keyWindow();
        bool hudShown = false;
        for (auto const& view : window->subviews())
            hudShown = hudShown || ref_cast<progressview::ProgressHUD>(view);
        EXPECT_TRUE(hudShown);
        ASSERT_TRUE(waitForAnswer(callbackId));
        auto answers = answersTo(callbackId);
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_EQ(answers[0].status(), 1) << answers[0].json;
        auto const file = answeredFile(answers[0]);
        EXPECT_TRUE(file.string().ends_with(".mp4"));
        auto const facts = testsupport::probeClip(file);
        EXPECT_EQ(facts.width, 64);
        EXPECT_EQ(facts.videoCodec, "h264");
        // What the camera left in tmp is gone.
        std::size_t left = 0;
        for (auto const& entry : std::filesystem::directory_iterator(tmp))
            left += entry.path().extension() == ".mp4" || entry.path().extension() == ".largeThumbnail";
        EXPECT_EQ(left, 0u);
        // The answer takes the HUD away too.
        for (auto const& view : window->subviews())
            EXPECT_FALSE(ref_cast<progressview::ProgressHUD>(view));
        EXPECT_FALSE(camera()->hasPendingOperation());
    }
}

TEST_F(CameraPlugin, AMovieThatCannotBeSavedAnswersVideoExportFailed)
{
    testsupport::writeClip(cameraFolder() / "clip.mp4", { .width = 64, .height = 48, .frameRate = 10, .frames = 10, .audio = false });
    // A copy never replaces a file.
    std::ofstream(doc() / "taken.mp4") << "a file";
    // Copy mode onto an existing _doc/taken.mp4 fails with code 2 and "Video export failed".
    auto const callbackId = call("startVideoCapture", Value::dictionary({ { "videoCompress", false }, { "filename", "_doc/taken.mp4" } }));
    ASSERT_TRUE(picker()->startVideoCapture());
    picker()->stopVideoCapture();
    ASSERT_TRUE(waitForAnswer(callbackId));
    EXPECT_EQ(answeredError(callbackId), "2 Video export failed");
    EXPECT_FALSE(camera()->hasPendingOperation());
}

TEST_F(CameraPlugin, CancelAnswersCancelAndStopWithoutAPickerDoesNothing)
{
    // stopVideoCapture and getCamera with no picker up; their answers aren't checked, and the
    // capture after them must still open a picker.
    call("stopVideoCapture", Value());
    call("getCamera", Value());
    auto const callbackId = call("captureImage", Value());
    // The picker's cancel button answers code 2 "cancel" and dismisses everything.
    tap(picker()->cancelButton());
    loop.runUntilIdle();
    EXPECT_EQ(answeredError(callbackId), "2 cancel");
    EXPECT_FALSE(camera()->hasPendingOperation());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(CameraPlugin, OnlyItsOwnFrameClosingDismissesTheCamera)
{
    // A second frame in the same window; closing it must leave the camera opened from the main
    // frame alone.
    auto other = app->openFrame("1;", "other");
    loop.runUntilIdle();
    call("captureImage", Value());
    ASSERT_TRUE(root->presentedViewController());
    app->app()->appWindow()->closeFrame(other, {});
    loop.advance(1);
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_TRUE(camera()->hasPendingOperation());

    // Held in a local so the check after the main frame closes uses this same plugin object.
    auto const plugin = camera();
    app->app()->appWindow()->closeFrame(app->mainFrame(), {});
    loop.advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(plugin->hasPendingOperation());
}

TEST_F(CameraPlugin, TheCameraViewTurnsWithTheStatusBar)
{
    call("captureImage", Value());
    ASSERT_TRUE(picker());
    // The angle of the picker's camera view transform, read as in the options test.
    auto const rotation = [this] { return std::atan2(picker()->cameraViewTransform().b, picker()->cameraViewTransform().a); };
    uikit::UIApplication::sharedApplication()->setStatusBarOrientation(uikit::UIInterfaceOrientationLandscapeLeft);
    // The picker turns its camera view on the device orientation notification, by the status bar's
    // orientation: landscape left gives π/2 and portrait the identity.
    foundation::NSNotificationCenter::defaultCenter().post(uikit::UIDeviceOrientationDidChangeNotification);
    EXPECT_NEAR(rotation(), M_PI / 2, 1e-9);
    uikit::UIApplication::sharedApplication()->setStatusBarOrientation(uikit::UIInterfaceOrientationPortrait);
    foundation::NSNotificationCenter::defaultCenter().post(uikit::UIDeviceOrientationDidChangeNotification);
    EXPECT_EQ(picker()->cameraViewTransform(), CGAffineTransform {});
}

TEST_F(CameraPlugin, ClosingLeavesWhatOthersPresented)
{
    // A crop call done: its host screen is kept for the next one, and is not on screen.
    auto const callbackId = call("captureImage", cropOptions());
    picker()->takePicture();
    tap(cropScreen()->clipToolbar()->confirmButton());
    ASSERT_TRUE(waitForAnswer(callbackId));
    loop.advance(1);
    // After a finished crop call the plugin keeps its host screen but no longer presents it, so
    // root is free to present another controller.
    ASSERT_TRUE(camera()->emptyViewController());
    auto other = objc::make<uikit::UIViewController>();
    root->presentViewControllerAnimatedCompletion(other, false, nullptr);
    loop.advance(1);
    // Closing the main frame must leave that other controller presented.
    app->app()->appWindow()->closeFrame(app->mainFrame(), {});
    loop.advance(1);
    EXPECT_EQ(root->presentedViewController().get(), other.get());
}

// The auxiliary picker: built as a capture builds it, in a black host screen of its own, and
// neither presented nor taken as a call; a save path the page may not write gives none.
TEST_F(CameraPlugin, ImagePickerForOptionBuildsAPickerInABlackHostScreen)
{
    // Index "2" is the front camera, and "_doc/aux/" names a folder for the save file.
    auto option = TGCameraOption::optionWithJSON(Value::dictionary({ { "index", "2" }, { "filename", "_doc/aux/" } }));
    option->setCallbackId(std::string("aux"));
    // Capture mode 0 maps to the picker's video mode, and the save file's name then begins video_.
    option->setCaptureMode(0);
    // Checks the selector is answered before calling it.
    ASSERT_TRUE(camera()->respondsToSelector("imagePickerForOption:"));
    auto made = camera()->imagePickerForOption(option);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->delegate().get(), camera().get());
    EXPECT_EQ(made->callbackId(), "aux");
    EXPECT_EQ(made->sourceType(), uikit::UIImagePickerControllerSourceTypeCamera);
    EXPECT_EQ(made->cameraDevice(), uikit::UIImagePickerControllerCameraDeviceFront);
    EXPECT_EQ(made->cameraCaptureMode(), uikit::UIImagePickerControllerCameraCaptureModeVideo);
    EXPECT_EQ(made->saveFileName().parent_path(), doc() / "aux");
    EXPECT_TRUE(made->saveFileName().filename().string().starts_with("video_"));
    // The picker comes with a black host screen holding its view; nothing is presented and no call
    // becomes pending.
    auto host = made->hostScreen();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->view()->backgroundColor()->rgba8(), uikit::UIColor::blackColor()->rgba8());
    EXPECT_EQ(made->view()->superview().get(), host->view().get());
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(camera()->hasPendingOperation());

    // With the save path inside _www, the same option builds no picker.
    option->setSavePath(std::string("_www/aux/"));
    EXPECT_FALSE(camera()->imagePickerForOption(option));
}

TEST_F(CameraPlugin, ThePermissionHooks)
{
    struct Case {
        PermissionStatus status;
        int authorizeStatus;
        std::string probe;
        // What the navigator's permission check answers, asking the class by name.
        std::string_view navigator;
    };
    // Worked cases: authorized gives 3, denied and restricted give 1, notDetermined gives 0; the
    // class probe reads restricted as "denied", and the navigator answers notDetermined as
    // "undetermined".
    for (auto const& c : { Case { PermissionStatus::authorized, 3, "authorized", "authorized" }, Case { PermissionStatus::denied, 1, "denied", "denied" },
             Case { PermissionStatus::restricted, 1, "denied", "denied" },
             Case { PermissionStatus::notDetermined, 0, "notDetermined", "undetermined" } }) {
        DevicePermissions::shared().set(foundation::kCameraPermission, c.status);
        EXPECT_EQ(camera()->authorizeStatus(), c.authorizeStatus);
        EXPECT_EQ(TGCamera::authorizationStatusForVideoType()->string(), c.probe);
        EXPECT_EQ(TGPermissionProbe::checkPermission("CAMERA"), c.navigator);
    }
}

TEST_F(CameraPlugin, OnAPadOfAnOldSystemThePopoverShowsThePicker)
{
    // A pad on system version 2 shows the picker in a visible popover, arrow up, anchored at the
    // portrait default rect of the main frame.
    uikit::UIDevice::setUserInterfaceIdiom(uikit::UIUserInterfaceIdiomPad);
    JTDeviceOSInfo::setSystemVersion(2);
    auto const callbackId = call("captureImage", Value());
    auto popover = picker()->popoverController();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->arrowDirections(), uikit::UIPopoverArrowDirectionUp);
    CGRect const page = app->mainFrame()->frame();
    EXPECT_EQ(popover->anchorRect(), TGCamera::defaultPopoverRect(page, false));
    // Laid out again in landscape, it moves to the landscape anchor.
    uikit::UIDevice::setOrientation(uikit::UIDeviceOrientationLandscapeLeft);
    // onNeedLayout after a turn to landscape moves the anchor to the landscape default rect.
    camera()->onNeedLayout();
    EXPECT_EQ(popover->anchorRect(), TGCamera::defaultPopoverRect(page, true));
    // The person taps outside it.
    popover->dismissByUser();
    // A dismissal of the popover by the user answers code 2 "cancel" and frees the call.
    loop.runUntilIdle();
    EXPECT_EQ(answeredError(callbackId), "2 cancel");
    EXPECT_FALSE(camera()->hasPendingOperation());

    // Without the class, the picker is presented.
    uikit::UIPopoverController::setClassHidden(true);
    // With the popover class hidden, the picker is presented from root instead.
    call("captureImage", Value());
    EXPECT_FALSE(picker()->popoverController());
    EXPECT_EQ(root->presentedViewController().get(), picker().get());
}

}
}

namespace cameratest {
namespace {

// The class's auxiliary operations over the export stand-ins.
class CameraExports : public CameraFixture { };

TEST_F(CameraExports, LowQualityExportsByThePickersQualityAndAnswersTheOutput)
{
    // A 160 x 120 clip written with a rotation of -90, which the composition below treats as a
    // portrait movie.
    auto const source = doc() / "portrait.mp4";
    testsupport::writeClip(source, { .width = 160, .height = 120, .frameRate = 10, .frames = 10, .audio = false, .rotation = -90 });
    auto input = foundation::NSURL::fileURLWithPath(source.string());
    // Picker quality to export preset: 3 gives 640x480, 0 the highest quality, 2 the low preset.
    EXPECT_EQ(TGCamera::exportPresetForQuality(3), avfoundation::AVAssetExportPreset640x480);
    EXPECT_EQ(TGCamera::exportPresetForQuality(0), avfoundation::AVAssetExportPresetHighestQuality);
    EXPECT_EQ(TGCamera::exportPresetForQuality(2), avfoundation::AVAssetExportPresetLowQuality);

    // The main loop's runUntil reads this count while the completion bumps it, hence atomic.
    std::atomic<int> answers { 0 };
    Ref<foundation::NSURL> answered;
    auto const output = doc() / "low.mp4";
    TGCamera::lowQuailtyWithInputURL(input, foundation::NSURL::fileURLWithPath(output.string()), 2,
        [&](Ref<avfoundation::AVAssetExportSession>, Ref<foundation::NSURL> url) {
            answered = url;
            ++answers;
            // Wakes the main loop's wait.
            TMBCore::runInMainThread([] { });
        });
    ASSERT_TRUE(loop.runUntil([&] { return answers == 1; }));
    ASSERT_TRUE(answered);
    // A successful export answers the output URL; the low preset keeps the width within 320, and
    // the probe reports indexFirst.
    EXPECT_EQ(answered->path(), output.string());
    auto const facts = testsupport::probeClip(output);
    // The low preset's box, turned as the coded picture lies.
    EXPECT_LE(facts.width, 320);
    EXPECT_TRUE(facts.indexFirst);

    // An output already there fails: no URL.
    TGCamera::lowQuailtyWithInputURL(input, foundation::NSURL::fileURLWithPath(output.string()), 2,
        [&](Ref<avfoundation::AVAssetExportSession>, Ref<foundation::NSURL> url) {
            answered = url;
            ++answers;
            // Wakes the main loop's wait.
            TMBCore::runInMainThread([] { });
        });
    // A second export onto the same output fails and answers a null URL.
    ASSERT_TRUE(loop.runUntil([&] { return answers == 2; }));
    EXPECT_FALSE(answered);

    // The composition of a portrait movie: its sides swapped, frames of 1/10 s at 600.
    auto composition = TGCamera::getVideoComposition(avfoundation::AVURLAsset::URLAssetWithURLOptions(input, nullptr));
    ASSERT_TRUE(composition);
    EXPECT_EQ(composition->renderSize(), (CGSize { 120, 160 }));
    EXPECT_EQ(composition->frameDuration(), avfoundation::CMTimeMake(60, 600));
    ASSERT_EQ(composition->instructions().size(), 1u);
    EXPECT_EQ(composition->instructions()[0].timeRange.start, avfoundation::kCMTimeZero);
    EXPECT_NEAR(std::abs(composition->instructions()[0].transform.b), 1, 1e-9);
    // A text file is no movie, so it gets no composition.
    std::ofstream(doc() / "notes.txt") << "no movie";
    EXPECT_FALSE(TGCamera::getVideoComposition(
        avfoundation::AVURLAsset::URLAssetWithURLOptions(foundation::NSURL::fileURLWithPath((doc() / "notes.txt").string()), nullptr)));
}

}
}
