// The picker's video screen: done reports once (after the dismissal with autoDismiss, at once
// without), its original flag always NO; playing hides the bars, the end and resigning active
// bring them back, and play at the end starts from 0; the bottom bar's layout.

#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_video_player_controller.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace videoscreentest {

using namespace media;
using namespace uikit;

// Turns each delegate call into one string: "while shown" if the picker is still presented,
// otherwise "after dismissal", plus " without cover" when cover or asset is missing and "
// original" when the flag is set. This way one vector comparison checks the count, the timing and
// the flags together.
class VideoListener : public NSObject {
    OBJC_CLASS(VideoListener, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<VideoListener>& b)
    {
        // Binds the picker's delegate selector to picked so the picker can call it by name.
        b.method("imagePickerController:didFinishPickingVideo:sourceAssets:isSelectOriginalPhoto:", &VideoListener::picked);
    }
    void picked(Ref<QNPKImagePickerController> picker, Ref<UIImage> cover, Ref<NSObject> asset, bool original)
    {
        heard.push_back(std::string(picker && picker->presentingViewController() ? "while shown" : "after dismissal")
            + (cover && asset ? "" : " without cover") + (original ? " original" : ""));
    }
    std::vector<std::string> heard;
};

OBJC_DEFINE_CLASS(VideoListener)

class VideoScreenTest : public testsupport::FreshProcessFixture {
protected:
    // The clip is 25 frames at 25 frames a second, one second long, and the library file maps no
    // names; photo access is granted and the audio device reset so playback can start.
    VideoScreenTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
        objc::registerClass<VideoListener>();
        avfoundation::AudioOutputDevice::shared().reset();
        foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::authorized);
        testsupport::writeClip(device.path() / "clip.mp4", { .width = 32, .height = 16, .frameRate = 25, .frames = 25 });
        std::ofstream(device.path() / "library.json") << "{}";
        photos::PhotoLibraryStore::shared().seed(device.path());
        window->setRootViewController(objc::make<UIViewController>());
        window->makeKeyAndVisible();
    }

    // A picker shown with the video screen pushed, its player loaded.
    Ref<QNPKVideoPlayerController> showScreen(Ref<QNPKImagePickerController> const& picker)
    {
        // Presents the picker without animation, then waits until the player exists, its item is
        // fully loaded and the cover has arrived, since done and play depend on all three.
        window->rootViewController()->presentViewControllerAnimatedCompletion(picker, false, nullptr);
        settle();
        auto screen = objc::make<QNPKVideoPlayerController>();
        auto const asset = photos::PhotoLibraryStore::shared().assets().front();
        screen->setModel(QNPKAssetModel::modelWithAssetType(asset, QNPKAssetMediaTypeVideo));
        picker->pushViewControllerAnimated(screen, false);
        EXPECT_TRUE(dispatch::MainLoop::main().runUntil([&] {
            dispatch::drainGlobalQueues();
            return screen->player() && screen->player()->currentItem()->isFullyLoaded() && screen->cover();
        }));
        settle();
        return screen;
    }

    // Four rounds of draining the global queues and running main to idle, so that work passing
    // back and forth between them comes to rest.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
    }

    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
    Ref<UIWindow> window { objc::make<UIWindow>(UIScreen::mainScreen()->bounds()) };
};

TEST_F(VideoScreenTest, DoneReportsOnceBeforeOrAfterTheDismissalAndNeverTheOriginal)
{
    for (bool autoDismiss : { false, true }) {
        SCOPED_TRACE(autoDismiss ? "autoDismiss" : "staying");
        auto listener = objc::make<VideoListener>();
        // One image, four columns, the listener as delegate.
        auto picker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(1, 4, listener, false);
        picker->setAutoDismiss(autoDismiss);
        picker->setAllowPickingOriginalPhoto(true);
        int blocks = 0;
        // Adds 1 for a call with both a cover and an asset and 100 for any other call, so a total
        // of exactly 1 proves a single complete call.
        picker->didFinishPickingVideoHandle = [&](Ref<UIImage> cover, Ref<NSObject> asset) { blocks += cover && asset ? 1 : 100; };
        auto screen = showScreen(picker);
        ASSERT_TRUE(screen->doneButton());
        EXPECT_TRUE(screen->doneButton()->isEnabled()) << "the cover came";

        // Clicking twice has to still report only once.
        screen->doneButtonClick();
        screen->doneButtonClick();
        settle();
        // With autoDismiss the report comes after the picker has gone; without it, while the
        // picker is still shown.
        EXPECT_EQ(listener->heard, (std::vector<std::string> { autoDismiss ? "after dismissal" : "while shown" }));
        EXPECT_EQ(blocks, 1);
        // After done the button is disabled and the play button hidden.
        EXPECT_FALSE(screen->doneButton()->isEnabled());
        EXPECT_TRUE(screen->playButton()->isHidden());
        // Dismissing resets the window for the next loop pass.
        window->rootViewController()->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

TEST_F(VideoScreenTest, PlayingHidesTheBarsAndEveryPauseBringsThemBack)
{
    auto picker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(1, 4, nullptr, false);
    auto screen = showScreen(picker);
    screen->view()->layoutIfNeeded();
    CGSize const size = screen->view()->bounds().size;
    // The tool bar is 78 points tall on a notched device and 44 otherwise; the done button is 44
    // points square, 56 points in from the right edge, so 12 points from it.
    CGFloat const bar = QNPKCommonTools::pk_isIPhoneX() ? 78 : 44;
    EXPECT_EQ(screen->toolBar()->frame(), (CGRect { { 0, size.height - bar }, { size.width, bar } })) << "78 on a notched device";
    EXPECT_EQ(screen->doneButton()->frame(), (CGRect { { size.width - 56, 0 }, { 44, 44 } }));
    auto& loop = dispatch::MainLoop::main();

    // Starting playback hides the tool bar, the navigation bar and the status bar, and clears the
    // play button's image.
    screen->playButtonClick();
    EXPECT_TRUE(screen->toolBar()->isHidden());
    EXPECT_TRUE(picker->isNavigationBarHidden());
    EXPECT_TRUE(UIApplication::sharedApplication()->isStatusBarHidden());
    EXPECT_FALSE(screen->playButton()->imageForState(UIControlStateNormal));
    // Advancing two seconds runs past the one-second clip, and reaching the end stops the player
    // and shows the bars again.
    loop.advance(2);
    settle();
    EXPECT_EQ(screen->player()->rate(), 0);
    EXPECT_FALSE(screen->toolBar()->isHidden()) << "the end shows the bars";
    EXPECT_FALSE(picker->isNavigationBarHidden());
    EXPECT_TRUE(screen->playButton()->imageForState(UIControlStateNormal));

    // Playing at the end seeks back to the start before it plays.
    screen->playButtonClick();
    loop.runUntilIdle();
    EXPECT_LT(avfoundation::CMTimeGetSeconds(screen->player()->currentTime()), 0.1) << "from the start again";
    // Resigning active pauses playback and shows the bars.
    UIApplication::sharedApplication()->simulateBecomeActive();
    UIApplication::sharedApplication()->simulateResignActive();
    EXPECT_EQ(screen->player()->rate(), 0);
    EXPECT_FALSE(screen->toolBar()->isHidden());
}

}
