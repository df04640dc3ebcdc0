// The crop-only screen over the editor package: its set-up in crop mode and outside it, the
// pixel-size label, turns and reset, and the picker manager's handlers.

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/crop/qn_crop_editing_view.h"
#include "media/capture/crop/qn_photo_editing_controller.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "media/capture/crop/register_crop_classes.h"
#include "media/capture/gallery/register_gallery_classes.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/dispatch/main_loop.h"
#include "platform/photoeditor/pe_aspect_ratio.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace media;
using namespace uikit;
using photoeditor::PEClipToolbar;

// Wraps the test-support quadrant picture of the given pixel size in a UIImage, handing its pixel
// buffer over by move; four distinct corners let turns and crops be checked by which colour lands
// where.
Ref<UIImage> quadrantImage(int width, int height)
{
    auto picture = testpictures::quadrants(width, height);
    return UIImage::imageWithRGBA(picture.width, picture.height, std::move(picture.pixels));
}

// What a handler saw: how often, on which thread, with what.
struct HandlerCalls {
    // The counters and flag are atomic because the success and fail handlers can run on a global
    // dispatch queue while the test thread reads them.
    std::atomic<int> successes { 0 };
    std::atomic<int> failures { 0 };
    std::atomic<int> cancels { 0 };
    // Starts true and is ANDed with each success or fail call's thread check, so one call on the
    // main thread clears it for good; with no call at all it stays true, which is why the tests
    // check the counts as well.
    std::atomic<bool> offMain { true };
    // The last image, error and cancelling object a handler saw; each call overwrites the one
    // before.
    Ref<UIImage> image;
    Ref<foundation::NSError> error;
    Ref<NSObject> cancelled;
};

class CropScreen : public testsupport::FreshProcessFixture {
protected:
    CropScreen()
    {
        // Registers the UIKit, drawing, gallery, picker and crop class families in the constructor
        // body, which runs after the members, manager included, are initialised and before any
        // test builds a screen.
        registerUIKitClasses();
        registerDrawingClasses();
        registerGalleryClasses();
        registerPickerClasses();
        registerCropClasses();
    }

    // The option both the screen and the manager read, as every opener sets them.
    Ref<TGGalleryOption> cropOption(std::int32_t width, std::int32_t height, bool resize = false)
    {
        auto option = objc::make<TGGalleryOption>();
        // The crop size goes in twice: as a dictionary whose width and height are doubles, and as
        // the integer cropWidth and cropHeight fields.
        option->setCrop(foundation::Value::dictionary({ { "width", double(width) }, { "height", double(height) } }));
        option->setCropWidth(width);
        option->setCropHeight(height);
        option->setResize(resize);
        // The manager holds this option too, so each cropOption call replaces the one an earlier
        // screen in the same test saw; resize true is the case in which the pixel-size label is
        // not shown.
        manager->setOption(option);
        return option;
    }

    Ref<QNPhotoSizeEditController> openCropScreen(Ref<UIImage> image, Ref<TGBaseOption> option)
    {
        // The manager gets the same image as its original edit image before the screen exists; the
        // screen is then put in crop mode with the option.
        manager->setOriginalEditImage(image);
        auto screen = objc::make<QNPhotoSizeEditController>();
        screen->setEditImage(image);
        screen->setOperationType(photoeditor::PEPhotoEditOperationCrop);
        screen->setOption(std::move(option));
        // Loading the view without presenting it builds the editing view and toolbars at once, so
        // tests can inspect them; the page-sheet test builds its screens by hand because
        // presentation matters there.
        screen->loadViewIfNeeded();
        return screen;
    }

    void registerHandlers()
    {
        // The loop's address is captured so each handler can ask, on whatever thread it runs,
        // whether that is the main thread.
        auto* main = &loop;
        // The handlers capture this, so any queued call must finish before the fixture is
        // destroyed; tests that confirm drain the global queues before checking. Only success and
        // fail record the thread.
        manager->setCropSuccessCallback([this, main](Ref<UIImage> image) {
            calls.offMain = calls.offMain && !main->isMainThread();
            calls.image = image;
            ++calls.successes;
        });
        manager->setCropFailCallback([this, main](Ref<foundation::NSError> error) {
            calls.offMain = calls.offMain && !main->isMainThread();
            calls.error = error;
            ++calls.failures;
        });
        manager->setCropCancelCallback([this](Ref<NSObject> screen) {
            calls.cancelled = screen;
            ++calls.cancels;
        });
    }

    static void tap(Ref<UIButton> const& button)
    {
        // ASSERT_TRUE in a void helper returns only from this helper, so a missing button fails
        // the test while the caller carries on.
        ASSERT_TRUE(button);
        // Sends the touch-up-inside event, the one a finger lifted over the button produces, so
        // the button's own action runs.
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }

    // Option and handlers set on this manager are the ones the screens under test read.
    Ref<QNPKImageManager> manager = QNPKImageManager::manager();
    HandlerCalls calls;
};

TEST_F(CropScreen, CropModeFixesTheRatioAndHidesTheEditorsOwnControls)
{
    // A 300 x 200 crop reduces by 100 to 3:2, the single extra ratio the view is expected to hold.
    auto screen = openCropScreen(quadrantImage(1500, 1200), cropOption(300, 200));
    auto view = screen->editingView();
    ASSERT_EQ(view->extraAspectRatioList().size(), 1u);
    auto const* ratio = dynamic_cast<photoeditor::PEExtraAspectRatio const*>(view->extraAspectRatioList()[0].get());
    ASSERT_TRUE(ratio);
    EXPECT_EQ(ratio->pe_aspectWidth(), 3);
    EXPECT_EQ(ratio->pe_aspectHeight(), 2);
    EXPECT_EQ(ratio->pe_aspectDelimiter(), ":");
    EXPECT_FALSE(ratio->pe_autoAspectRatio());
    // Index 1 with the ratio fixed and clipping already on: the frame opens locked to 3:2 with no
    // tap.
    EXPECT_EQ(view->aspectRatioIndex(), 1);
    EXPECT_TRUE(view->isFixedAspectRatio());
    EXPECT_TRUE(view->isClipping());
    // The editing view must be the crop subclass, and its controller must be this very screen.
    auto* cropView = dynamic_cast<QNCropEditingView*>(view.get());
    ASSERT_TRUE(cropView);
    EXPECT_EQ(cropView->controller().get(), screen.get());
    // Zoom is limited to between 1 and 2.5.
    EXPECT_EQ(view->minimumZoomScale(), 1);
    EXPECT_EQ(view->maximumZoomScale(), 2.5);

    // In crop mode the top bar and edit toolbar are hidden and only the clip toolbar shows,
    // without its ratio button.
    EXPECT_TRUE(screen->topBar()->isHidden());
    EXPECT_TRUE(screen->editToolbar()->isHidden());
    auto toolbar = screen->clipToolbar();
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_FALSE(toolbar->aspectRatioButton());
    EXPECT_TRUE(toolbar->selectAspectRatio());
    // Reset stays enabled whatever it is told.
    EXPECT_TRUE(toolbar->resetButton()->isEnabled());
    toolbar->setEnableReset(false);
    EXPECT_TRUE(toolbar->resetButton()->isEnabled());
    // Labels are gathered in the order cancel, confirm, reset, rotate, and must match that order
    // exactly.
    std::vector<std::string> labels;
    for (auto const& button : { toolbar->cancelButton(), toolbar->confirmButton(), toolbar->resetButton(), toolbar->rotateButton() })
        labels.push_back(button->accessibilityLabel());
    EXPECT_EQ(labels, (std::vector<std::string> { "Cancel", "Done", "Reset", "Rotate" }));
    // Drawn at build time.
    for (auto const& button : { toolbar->cancelButton(), toolbar->confirmButton() }) {
        // Every one of the three states must carry a 44 x 44 image; the ASSERT stops the test at
        // the first one missing.
        for (NSUInteger state : { UIControlStateNormal, UIControlStateHighlighted, UIControlStateSelected }) {
            auto image = button->imageForState(state);
            ASSERT_TRUE(image) << button->accessibilityLabel() << " " << state;
            EXPECT_EQ(image->size(), (CGSize { 44, 44 }));
        }
    }
    // The crop screen also hides the status bar.
    EXPECT_TRUE(screen->prefersStatusBarHidden());
}

TEST_F(CropScreen, OutsideCropModeTheTopBarCarriesCancelAndOK)
{
    // With no option on the manager the screen is outside crop mode; operation type 45 and a
    // 50-point navigation height shape the top bar.
    manager->setOption(nullptr);
    auto screen = objc::make<QNPhotoEditingController>();
    screen->setEditImage(quadrantImage(400, 300));
    screen->setOperationType(45);
    screen->setNavigationHeight(50);
    screen->loadViewIfNeeded();
    CGFloat const width = screen->view()->bounds().size.width;
    auto bar = screen->topBar();
    EXPECT_FALSE(bar->isHidden());
    // The bar spans the view's full width from the origin, 50 tall as set above.
    EXPECT_EQ(bar->frame(), (CGRect { {}, { width, 50 } }));
    // Colours are compared as 8-bit RGBA, so rounding in 34 / 255 does not matter.
    EXPECT_EQ(bar->backgroundColor()->rgba8(), UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, 0.9)->rgba8());
    auto cancel = screen->topBarCancelButton();
    // Cancel sits 20 in and 8 down, 40 tall; its width is bounded only from below, as it follows
    // the title.
    EXPECT_EQ(cancel->frame().origin, (CGPoint { 20, 8 }));
    EXPECT_EQ(cancel->frame().size.height, 40);
    EXPECT_GT(cancel->frame().size.width, 30);
    EXPECT_EQ(cancel->currentTitle(), "Cancel");
    EXPECT_EQ(cancel->titleLabel()->font()->pointSize(), 16);
    EXPECT_EQ(cancel->currentTitleColor()->rgba8(), UIColor::whiteColor()->rgba8());
    auto ok = screen->topBarOKButton();
    // OK is 60 x 34 and ends 12 points from the right edge: x = width - 60 - 12 = width - 72.
    EXPECT_EQ(ok->frame(), (CGRect { { width - 72, 8 }, { 60, 34 } }));
    EXPECT_EQ(ok->layer()->cornerRadius(), 5);
    EXPECT_EQ(ok->currentTitle(), "OK");
    EXPECT_EQ(ok->titleLabel()->font()->pointSize(), 16);
    EXPECT_EQ(ok->backgroundColor()->rgba8(), UIColor::colorWithRed(3 / 255.0, 184 / 255.0, 89 / 255.0, 1)->rgba8());
    // The editor's own clip toolbar offers the ratio button, and no crop frame is fixed.
    EXPECT_TRUE(screen->clipToolbar()->aspectRatioButton());
    EXPECT_TRUE(screen->editingView()->extraAspectRatioList().empty());
}

TEST_F(CropScreen, LoadingStopsForAPageSheetOnAPhone)
{
    // A key, visible window with a root controller gives the screens something to be presented
    // from; running the loop lets it settle.
    auto window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    auto root = objc::make<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    loop.runUntilIdle();
    // Each style gets a fresh screen: a page sheet leaves the editor unloaded with no editing
    // view, a full-screen one loads it and hides the navigation bar.
    for (NSInteger style : { UIModalPresentationPageSheet, UIModalPresentationFullScreen }) {
        auto screen = objc::make<QNPhotoSizeEditController>();
        screen->setEditImage(quadrantImage(300, 200));
        screen->setOption(cropOption(300, 200));
        auto navigation = objc::make<UINavigationController>()->initWithRootViewController(screen);
        navigation->setModalPresentationStyle(style);
        // Presented without animation and the loop drained before loading, so the presentation
        // style is in force when the view loads.
        root->presentViewControllerAnimatedCompletion(navigation, false, nullptr);
        loop.runUntilIdle();
        screen->loadViewIfNeeded();
        EXPECT_EQ(screen->isEditorLoaded(), style != UIModalPresentationPageSheet) << style;
        EXPECT_EQ(static_cast<bool>(screen->editingView()), style != UIModalPresentationPageSheet) << style;
        if (style != UIModalPresentationPageSheet)
            EXPECT_TRUE(navigation->isNavigationBarHidden());
        // Dismissed and drained so the next style presents from a free root.
        root->dismissViewControllerAnimatedCompletion(false, nullptr);
        loop.runUntilIdle();
    }
}

TEST_F(CropScreen, ThePixelSizeLabelShowsTheFramedPixelsUnlessResized)
{
    auto screen = openCropScreen(quadrantImage(1500, 1200), cropOption(300, 200));
    auto label = screen->editingView()->pixelSizeLabel();
    EXPECT_EQ(label->superview().get(), screen->editingView().get());
    // The largest 3:2 frame in 1500 x 1200 is 1500 wide and 1500 x 2 / 3 = 1000 tall.
    EXPECT_EQ(label->text(), "1500x1000");
    // The label is the view's width less 40 by 30 tall, with a 13-point font and a centred shadow
    // of radius 8 at full opacity.
    EXPECT_EQ(label->frame().size, (CGSize { screen->view()->bounds().size.width - 40, 30 }));
    EXPECT_EQ(label->font()->pointSize(), 13);
    EXPECT_EQ(label->layer()->shadowOpacity(), 1);
    EXPECT_EQ(label->layer()->shadowRadius(), 8);
    EXPECT_EQ(label->layer()->shadowOffset(), (CGSize { 0, 0 }));

    // With resize set, the label is never added to a superview.
    auto resized = openCropScreen(quadrantImage(1500, 1200), cropOption(300, 200, true));
    EXPECT_FALSE(resized->editingView()->pixelSizeLabel()->superview());
}

TEST_F(CropScreen, ConfirmingCallsTheSuccessHandlerOnceOffTheMainThreadWithTheFrameCut)
{
    // Handlers go in before the screen opens, so the screen's taps reach them.
    registerHandlers();
    auto screen = openCropScreen(quadrantImage(1500, 1200), cropOption(300, 200));
    // One turn, then two confirms: the second confirm must not produce a second call.
    tap(screen->clipToolbar()->rotateButton());
    tap(screen->clipToolbar()->confirmButton());
    tap(screen->clipToolbar()->confirmButton());
    // Draining the global queues lets the off-main handler run before the counts are read.
    dispatch::drainGlobalQueues();
    EXPECT_EQ(calls.successes, 1);
    EXPECT_EQ(calls.failures, 0);
    EXPECT_TRUE(calls.offMain);
    // The success handler is cleared once it has been called.
    EXPECT_FALSE(manager->cropSuccessCallback());
    ASSERT_TRUE(calls.image);
    // Turned once, the 1500 x 1200 picture is 1200 x 1500: 3:2 at its own pixels.
    EXPECT_EQ(calls.image->pixelWidth(), 1200);
    // The 1200-wide turned picture at 3:2 is 1200 x 2 / 3 = 800 tall.
    EXPECT_EQ(calls.image->pixelHeight(), 800);
    // The label follows the turn to match the cut.
    EXPECT_EQ(screen->editingView()->pixelSizeLabel()->text(), "1200x800");
}

TEST_F(CropScreen, ConfirmingWithoutEditDataCallsTheFailHandlerOnce)
{
    registerHandlers();
    // A null image gives the screen no edit data to crop.
    auto screen = openCropScreen(nullptr, cropOption(300, 200));
    tap(screen->clipToolbar()->confirmButton());
    tap(screen->clipToolbar()->confirmButton());
    dispatch::drainGlobalQueues();
    EXPECT_EQ(calls.failures, 1);
    EXPECT_EQ(calls.successes, 0);
    ASSERT_TRUE(calls.error);
    // The failure carries this domain and code -1.
    EXPECT_EQ(calls.error->domain(), "kavo.crop.error");
    EXPECT_EQ(calls.error->code(), -1);
    // The fail handler is cleared after its one call.
    EXPECT_FALSE(manager->cropFailCallback());
    // The success handler is still there for the next crop.
    EXPECT_TRUE(manager->cropSuccessCallback());
}

TEST_F(CropScreen, CancellingCallsTheCancelHandlerWithTheScreenAndKeepsIt)
{
    registerHandlers();
    auto screen = openCropScreen(quadrantImage(300, 200), cropOption(300, 200));
    // Two cancels give two calls: unlike success and fail, the cancel handler stays set.
    tap(screen->clipToolbar()->cancelButton());
    tap(screen->clipToolbar()->cancelButton());
    EXPECT_EQ(calls.cancels, 2);
    // The handler receives the screen itself.
    EXPECT_EQ(calls.cancelled.get(), screen.get());
    EXPECT_TRUE(manager->cropCancelCallback());
    EXPECT_EQ(calls.successes + calls.failures, 0);
}

TEST_F(CropScreen, TwoTurnsThenResetGiveTheOpeningPixelsBack)
{
    // A small 60 x 40 picture keeps the pixel comparisons short.
    auto original = quadrantImage(60, 40);
    auto screen = openCropScreen(original, cropOption(300, 200));
    auto view = screen->editingView();
    tap(screen->clipToolbar()->rotateButton());
    // In crop mode the picture itself turns at once, and the frame keeps 3:2 on it.
    EXPECT_EQ(view->image()->pixelWidth(), 40);
    EXPECT_EQ(view->clippingView()->angle(), 0);
    EXPECT_FALSE(view->clippingView()->isRotating());
    // 3:2 on the turned 40-wide picture: 40 x 2 / 3 = 26.67, shown as 26.
    EXPECT_EQ(view->cropRect().size, (CGSize { 40, 26 }));
    tap(screen->clipToolbar()->rotateButton());
    // A second quarter turn makes the picture 60 wide again.
    auto turnedTwice = view->image();
    ASSERT_EQ(turnedTwice->pixelWidth(), 60);
    // Half a turn: the top-left corner shows what was bottom right.
    EXPECT_EQ(turnedTwice->pixelAt(0, 0), original->pixelAt(59, 39));
    tap(screen->clipToolbar()->resetButton());
    // Reset restores the exact pixels of the original, keeps clipping on, and leaves reset
    // enabled.
    EXPECT_EQ(view->image()->pixels(), original->pixels());
    EXPECT_TRUE(view->isClipping());
    EXPECT_TRUE(screen->clipToolbar()->resetButton()->isEnabled());
}

TEST_F(CropScreen, ASecondTurnDuringTheSpringTurnIsIgnored)
{
    // Outside crop mode a turn goes through the clipping view's animated spring turn instead of
    // turning the picture at once.
    manager->setOption(nullptr);
    auto screen = objc::make<QNPhotoEditingController>();
    screen->setEditImage(quadrantImage(60, 40));
    screen->setOperationType(45);
    screen->loadViewIfNeeded();
    auto clipping = screen->editingView()->clippingView();
    // The angle jumps to -90 at once while the turn is marked as running.
    clipping->rotateClockwise(true);
    EXPECT_EQ(clipping->angle(), -90);
    EXPECT_TRUE(clipping->isRotating());
    // 0.2 seconds in, the turn still runs, so a second clockwise turn leaves the angle at -90.
    loop.advance(0.2);
    clipping->rotateClockwise(true);
    EXPECT_EQ(clipping->angle(), -90);
    // After 0.26 seconds in all the turn has ended, and a counter-clockwise turn brings the angle
    // back to 0.
    loop.advance(0.06);
    EXPECT_FALSE(clipping->isRotating());
    clipping->rotateClockwise(false);
    EXPECT_EQ(clipping->angle(), 0);
    // A drag or a deceleration refuses a turn too.
    loop.advance(0.3);
    // After another 0.3 seconds, a drag in progress makes the next turn leave the angle at 0.
    clipping->setDragging(true);
    clipping->rotateClockwise(true);
    EXPECT_EQ(clipping->angle(), 0);
}

}
