// The picker's photo grid: opening, layout, selection numbers and limits, the toolbar, finishing
// (sizes, order, edited photos and their assets, cloud items), limited access and the album
// drop-down.

#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "media/capture/picker/qnpk_album_cell.h"
#include "media/capture/picker/qnpk_asset_cell.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "media/capture/picker/qnpk_photo_preview_controller.h"
#include "media/capture/picker/qnpk_video_player_controller.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/photoeditor/pe_edit_record.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_collection_view_flow_layout.h"
#include "platform/uikit/ui_finger.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "runtime/device/jt_device_os_info.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace media;
using namespace uikit;
using foundation::PermissionStatus;

// Registered as an Objective-C-style class so the picker can send it delegate selectors. Each
// handler only records what it received, and the tests read the counts and lists back.
class GridDelegate : public NSObject {
    OBJC_CLASS(GridDelegate, NSObject)
public:
    // Binds each selector the picker sends to a member. A selector string must match exactly,
    // colons included, for the call to land here.
    static void defineMethods(objc::ClassBuilder<GridDelegate>& b)
    {
        b.method("pk_imagePickerControllerPickOverMaxCount:", &GridDelegate::overMax);
        b.method("imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:", &GridDelegate::finished);
        b.method("imagePickerController:didFinishPickingVideo:sourceAssets:isSelectOriginalPhoto:", &GridDelegate::finishedVideo);
        b.method("pk_imagePickerControllerDidCancel:", &GridDelegate::cancelled);
    }
    void overMax(Ref<QNPKImagePickerController>) { ++overMaxCalls; }
    void finished(Ref<QNPKImagePickerController>, Ref<foundation::NSArray> photos, Ref<foundation::NSArray> assets, bool original,
        Ref<foundation::NSArray> infos)
    {
        // One Delivery per finished photo pick: the photos, their source assets, the infos and the
        // full-image flag.
        deliveries.push_back({ photos, assets, infos, original });
    }
    void finishedVideo(Ref<QNPKImagePickerController>, Ref<UIImage> cover, Ref<NSObject> asset, bool)
    {
        // The video form hands back a cover image and the asset, recorded together as one Video.
        videos.push_back({ cover, asset });
    }
    void cancelled(Ref<QNPKImagePickerController>) { ++cancels; }
    struct Delivery {
        Ref<foundation::NSArray> photos, assets, infos;
        bool original { false };
    };
    struct Video {
        Ref<UIImage> cover;
        Ref<NSObject> asset;
    };
    // Counters and lists start empty for each delegate. The second-done test makes a fresh
    // delegate each round, so its counts restart.
    int overMaxCalls { 0 };
    int cancels { 0 };
    std::vector<Delivery> deliveries;
    std::vector<Video> videos;
};

// Defines the runtime side of the class declared by the macro in its body. Registration happens in
// the fixture's constructor.
OBJC_DEFINE_CLASS(GridDelegate)

Ref<UIImage> pictureImage(int width, int height)
{
    // A JPEG of the quadrant picture, decoded back into an image. The result can be null, which
    // callers assert against.
    auto const bytes = testpictures::jpegOf(testpictures::quadrants(width, height));
    return UIImage::imageWithData(foundation::NSData::create({ bytes.begin(), bytes.end() }));
}

class PhotoGridTest : public testsupport::FreshProcessFixture {
protected:
    // Classes are registered before the window is built. The screen is set to 375 x 812 so the
    // sizes below are predictable, and photo access starts fully authorized.
    PhotoGridTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
        objc::registerClass<GridDelegate>();
        UIScreen::mainScreen()->setBounds({ { 0, 0 }, { 375, 812 } });
        // A window with a plain root controller, made key, so the picker can be presented on it.
        window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
        window->setRootViewController(objc::make<UIViewController>());
        window->makeKeyAndVisible();
        allow(PermissionStatus::authorized);
    }
    // Restores the main bundle path captured when the fixture was made; that field is initialized
    // before the constructor body runs.
    ~PhotoGridTest() override { foundation::NSBundle::setMainBundlePath(m_previousMainBundle); }

    // Pictures named p0.jpg, p1.jpg ... of the given sizes, all in "Trips" but the last.
    void seed(std::vector<std::pair<int, int>> const& sizes, std::string extra = {})
    {
        std::string trips;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            std::string const name = "p" + std::to_string(i) + ".jpg";
            // Each file is dated 2024:01:0d 10:00:ss, with the day 1 + i % 9 and the seconds equal
            // to i, zero-padded below 10. Past nine files the day wraps, so p9 (day 01 at
            // 10:00:09) is older than p8 (day 09 at 10:00:08).
            std::ofstream(device.path() / name, std::ios::binary)
                << testpictures::jpegOf(testpictures::quadrants(sizes[i].first, sizes[i].second), 80, 0,
                       "2024:01:0" + std::to_string(1 + i % 9) + " 10:00:" + (i < 10 ? "0" : "") + std::to_string(i));
            // Every name but the last joins the Trips list, quoted and comma-separated; three
            // files give "p0.jpg", "p1.jpg".
            if (i + 1 < sizes.size())
                trips += (trips.empty() ? "\"" : ", \"") + name + "\"";
        }
        // extra is spliced right after the albums array, inside the top-level object, so it must
        // start with a comma, as every caller's text does.
        std::ofstream(device.path() / "library.json") << R"({"albums": [{"title": "Trips", "assets": [)" + trips + "]}]" + extra + "}";
        // The store loads the folder here, so everything must be written first.
        photos::PhotoLibraryStore::shared().seed(device.path());
    }

    void seedSquares(int count, std::string extra = {}) { seed(std::vector<std::pair<int, int>>(count, { 40, 40 }), extra); }

    // Opens with four columns and the grid pushed. The picker is kept in shown, which grid() and
    // several tests read after open returns.
    Ref<QNPKImagePickerController> open(long count = 9)
    {
        shown = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(count, 4, delegate, true);
        window->rootViewController()->presentViewControllerAnimatedCompletion(shown, false, nullptr);
        settle();
        return shown;
    }

    // Null unless the top of the navigation stack is the grid, for instance after the pager or the
    // crop page has been pushed.
    Ref<QNPKPhotoPickerController> grid() const { return ref_cast<QNPKPhotoPickerController>(shown->topViewController()); }

    // Main-thread work and the global queues can hand work to each other, so they are run in
    // turns. Six rounds run before the main loop's clock advances by the given seconds, and six
    // more run after.
    static void settle(double seconds = 0.5)
    {
        for (int i = 0; i < 6; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
        dispatch::MainLoop::main().advance(seconds);
        for (int i = 0; i < 6; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
    }

    // Scrolls the item into view and lays out, so a cell exists for it before
    // cellForItemAtIndexPath is asked.
    Ref<QNPKAssetCell> cell(long item) const
    {
        auto view = grid()->collectionView();
        auto path = NSIndexPath::indexPathForItem(item, 0);
        view->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionCenteredVertically, false);
        view->layoutIfNeeded();
        return ref_cast<QNPKAssetCell>(view->cellForItemAtIndexPath(path));
    }

    // Calls the cell's select-button handler directly rather than hitting the button with a
    // finger. The ASSERT only leaves this helper, and the caller goes on.
    void tapSelect(long item) const
    {
        auto shownCell = cell(item);
        ASSERT_TRUE(shownCell) << "item " << item;
        shownCell->selectPhotoButtonClick(nullptr);
        settle(0.2);
    }

    // Collects the numbers shown on selected cells, in item order. An unselected or absent cell
    // adds nothing.
    std::vector<long> numbers(long items) const
    {
        std::vector<long> found;
        for (long i = 0; i < items; ++i)
            if (auto each = cell(i); each && each->model()->isSelected())
                found.push_back(each->index());
        return found;
    }

    static void allow(PermissionStatus status) { foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, status); }

    // Captured at construction so the destructor can restore it.
    std::filesystem::path m_previousMainBundle { foundation::NSBundle::mainBundle()->bundlePath() };
    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
    Ref<UIWindow> window;
    // Each fixture makes its own delegate, and open passes it to the picker.
    Ref<GridDelegate> delegate { objc::make<GridDelegate>() };
    Ref<QNPKImagePickerController> shown;
};

TEST_F(PhotoGridTest, OpensOnTheCameraRollLaidOutAndScrolledToTheNewest)
{
    // 40 squares on a 375-wide screen give four cells per row.
    seedSquares(40);
    open();
    auto page = grid();
    ASSERT_TRUE(page) << "the picker pushed the grid";
    EXPECT_EQ(page->models().size(), 40u) << "the camera roll";
    auto view = page->collectionView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isHidden());
    // Four cells of 87.5 on a 375-wide screen. With rows 92.5 apart, as the rotation check uses, 5
    // points separate the rows.
    EXPECT_EQ(view->collectionViewLayout()->itemSize(), (CGSize { 87.5, 87.5 }));
    // The toolbar is 84 tall on a notched device and 50 otherwise, and the grid takes the rest of
    // the view's height.
    CGFloat const bar = QNPKCommonTools::pk_isIPhoneX() ? 84 : 50;
    EXPECT_EQ(page->toolBarHeight(), bar);
    EXPECT_EQ(view->frame().size.height, page->view()->bounds().size.height - bar);
    ASSERT_TRUE(page->bottomToolBar());
    EXPECT_EQ(page->bottomToolBar()->frame().size.height, bar);
    auto visible = view->indexPathsForVisibleItems();
    ASSERT_FALSE(visible.empty());
    bool newestShown = false;
    // Item 39, the last of the 40, must be among those visible when the grid opens.
    for (auto const& path : visible)
        newestShown |= path->item() == 39;
    EXPECT_TRUE(newestShown) << "the grid opens on the newest items";

    // A rotation keeps the first row.
    view->setContentOffset({ 0, 3 * 92.5 });
    // Three rows down; after the orientation notification and a layout pass, the offset must be
    // unchanged.
    foundation::NSNotificationCenter::defaultCenter().post(UIApplicationDidChangeStatusBarOrientationNotification);
    page->viewDidLayoutSubviews();
    EXPECT_EQ(view->contentOffset().y, 3 * 92.5);
}

TEST_F(PhotoGridTest, NineSelectionsNumberedThenTheHookAndRenumbering)
{
    // Twelve squares, with the limit of 9 that open uses by default.
    seedSquares(12);
    auto picker = open();
    picker->setShowSelectedIndex(true);
    picker->setShowPhotoCannotSelectLayer(true);
    auto page = grid();
    ASSERT_TRUE(page);
    // Nine taps select items 0 to 8, numbered in tap order from 1 to 9.
    for (long i = 0; i < 9; ++i)
        tapSelect(i);
    EXPECT_EQ(numbers(12), (std::vector<long> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    // The done title gets the count in brackets, and the button widens to 80.
    EXPECT_EQ(page->doneButton()->titleForState(UIControlStateNormal), picker->doneBtnTitleStr() + "(9)");
    EXPECT_EQ(page->doneButton()->frame().size.width, 80);
    // With the limit reached, the cannot-select layer shows on items 9 to 11 only.
    for (long i = 0; i < 12; ++i)
        EXPECT_EQ(cell(i)->cannotSelectLayerButton()->isHidden(), i < 9) << "item " << i;

    // A tenth tap calls the delegate's over-max hook once and selects nothing.
    tapSelect(10);
    EXPECT_EQ(delegate->overMaxCalls, 1);
    EXPECT_EQ(picker->selectedModels().size(), 9u) << "the tenth selects nothing";

    // Tapping 3 to 8 again deselects them, leaving 0, 1 and 2 numbered 1 to 3. Deselecting 0 then
    // renumbers the rest.
    for (long i = 3; i < 9; ++i)
        tapSelect(i);
    tapSelect(0);
    EXPECT_EQ(numbers(12), (std::vector<long> { 1, 2 })) << "numbers 2 and 3 became 1 and 2";
    tapSelect(1);
    tapSelect(2);
    // With nothing selected, done is disabled, the count leaves its title, and it narrows back to
    // 60.
    EXPECT_FALSE(page->doneButton()->isEnabled());
    EXPECT_EQ(page->doneButton()->titleForState(UIControlStateNormal), picker->doneBtnTitleStr());
    EXPECT_EQ(page->doneButton()->frame().size.width, 60);
}

TEST_F(PhotoGridTest, DoneScalesToPhotoWidthInSelectionOrder)
{
    // A 1200 x 1600, a 1600 x 1200 and a 40 x 40 picture.
    seed({ { 1200, 1600 }, { 1600, 1200 }, { 40, 40 } });
    auto picker = open();
    // Auto-dismiss is off, so the picker stays up for the checks after done.
    picker->setAutoDismiss(false);
    auto page = grid();
    ASSERT_TRUE(page);
    // The last-picked first, so the order of the answer is the selection's.
    tapSelect(2);
    tapSelect(0);
    tapSelect(1);
    // Done, then settle, so the scaled images can be made and delivered.
    page->doneButtonClick();
    settle();
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    auto const& got = delegate->deliveries[0];
    ASSERT_EQ(got.photos->count(), 3u);
    auto size = [&](unsigned long i) { return ref_cast<UIImage>(got.photos->objectAtIndex(i))->size(); };
    // Answers follow selection order: p2, p0, p1. Large photos come back 828 wide with height in
    // proportion: 1600 x 828 / 1200 = 1104 and 1200 x 828 / 1600 = 621. The 40 x 40 one keeps its
    // size.
    EXPECT_EQ(size(0), (CGSize { 40, 40 })) << "a small photo is not enlarged";
    EXPECT_EQ(size(1), (CGSize { 828, 1104 }));
    EXPECT_EQ(size(2), (CGSize { 828, 621 }));
    // The second answer's asset is the second selected model's asset.
    EXPECT_EQ(got.assets->objectAtIndex(1), picker->selectedModels()[1]->asset());
}

TEST_F(PhotoGridTest, AnEditedPhotoIsDeliveredAsItIsWithTheAssetItsSaveMade)
{
    seedSquares(3);
    auto picker = open();
    picker->setAutoDismiss(false);
    auto page = grid();
    ASSERT_TRUE(page);
    tapSelect(0);
    auto model = picker->selectedModels()[0];
    auto edited = pictureImage(50, 30);
    ASSERT_TRUE(edited);
    // The edited image is set directly on the selected model, as an editor would leave it.
    model->setEditedImage(edited);
    page->doneButtonClick();
    // Another save lands before ours is looked up: the newest asset is not ours.
    QNPKImageManager::manager()->savePhotoWithImageCompletion(pictureImage(20, 20), nullptr);
    settle();
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    auto const& got = delegate->deliveries[0];
    // The delivered photo is the very image object that was set, not a scaled copy.
    EXPECT_EQ(got.photos->objectAtIndex(0), Ref<NSObject>(edited)) << "unscaled";
    auto asset = ref_cast<photos::PHAsset>(got.assets->objectAtIndex(0));
    ASSERT_TRUE(asset);
    // The asset is a new one, 50 wide like the edited image, and not the model's original asset.
    EXPECT_NE(asset, model->asset());
    EXPECT_EQ(asset->pixelWidth(), 50);
}

TEST_F(PhotoGridTest, ACloudItemIsDeliveredOnceItsSlotIsFilled)
{
    // p0 is in the cloud, with reports of 0.3 and 0.7 every half second and never a 1.
    seedSquares(3, R"(, "assets": {"p0.jpg": {"cloud": {"progress": [0.3, 0.7], "every": 0.5}}})");
    auto picker = open();
    picker->setAutoDismiss(false);
    auto page = grid();
    ASSERT_TRUE(page);
    tapSelect(0);
    tapSelect(1);
    page->doneButtonClick();
    // Three seconds covers both reports. Delivery must come once both slots hold an image, without
    // a report of 1.
    settle(3);
    ASSERT_EQ(delegate->deliveries.size(), 1u) << "no progress report of 1 came, every slot is filled";
    EXPECT_EQ(delegate->deliveries[0].photos->count(), 2u);
}

TEST_F(PhotoGridTest, EmptySelectionMinimumAndOnlyAssets)
{
    seedSquares(3);
    auto picker = open();
    // Done is always enabled, and nothing is selected.
    picker->setAlwaysEnableDoneBtn(true);
    picker->setAutoDismiss(false);
    auto page = grid();
    ASSERT_TRUE(page);
    // The toolbar is refreshed so the always-enabled setting reaches the done button.
    page->refreshBottomToolBarStatus();
    EXPECT_TRUE(page->doneButton()->isEnabled());
    page->doneButtonClick();
    settle();
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    // An empty pick still delivers, with zero photos.
    EXPECT_EQ(delegate->deliveries[0].photos->count(), 0u);

    // With a minimum of 2 and one selection, done delivers nothing and the button is disabled.
    picker->setMinImagesCount(2);
    tapSelect(0);
    page->doneButtonClick();
    settle();
    EXPECT_EQ(delegate->deliveries.size(), 1u) << "below the minimum nothing is delivered";
    EXPECT_FALSE(page->doneButton()->isEnabled());

    picker->setMinImagesCount(0);
    // With the minimum gone and only-assets on, the one selection comes back as its asset alone,
    // with an empty photos array.
    picker->setOnlyReturnAsset(true);
    page->doneButtonClick();
    settle();
    ASSERT_EQ(delegate->deliveries.size(), 2u);
    EXPECT_EQ(delegate->deliveries[1].photos->count(), 0u);
    ASSERT_EQ(delegate->deliveries[1].assets->count(), 1u);
    EXPECT_EQ(delegate->deliveries[1].assets->objectAtIndex(0), picker->selectedModels()[0]->asset());
}

TEST_F(PhotoGridTest, LimitedAccessAddCellSheetAndReload)
{
    // Four pictures, of which p0 to p2 are shared under limited access.
    seedSquares(4, R"(, "limited": ["p0.jpg", "p1.jpg", "p2.jpg"])");
    allow(PermissionStatus::limited);
    open();
    auto page = grid();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status(), 4);
    // The notice adds 70 to the toolbar.
    EXPECT_EQ(page->toolBarHeight(), (QNPKCommonTools::pk_isIPhoneX() ? 84 : 50) + 70);
    auto view = page->collectionView();
    // There is one item more than the models: the add cell, last.
    ASSERT_EQ(view->numberOfItemsInSection(0), static_cast<NSInteger>(page->models().size()) + 1);
    long const add = view->numberOfItemsInSection(0) - 1;
    // Scrolled to the bottom so the add cell is laid out.
    view->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(add, 0), UICollectionViewScrollPositionBottom, false);
    view->layoutIfNeeded();
    EXPECT_TRUE(ref_cast<QNPKAddCollectionViewCell>(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(add, 0))));

    tapSelect(0);
    tapSelect(1);
    // The second selection's asset, compared after the reload.
    auto kept = shown->selectedModels()[1]->asset();
    auto first = ref_cast<photos::PHAsset>(page->models()[0]->asset());
    auto second = ref_cast<photos::PHAsset>(page->models()[1]->asset());
    // The sheet will answer with only the second grid item's asset shared.
    photos::PHPhotoLibrary::setLimitedLibraryPickerChoice({ second->localIdentifier() });
    // Tapping the add cell brings up the sheet. Settling lets the library change reach the grid
    // and reload it.
    view->tapItemAtIndexPath(NSIndexPath::indexPathForItem(add, 0));
    settle();
    EXPECT_EQ(page->models().size(), 1u) << "the grid reloaded the new subset";
    // The first selection's asset is no longer shared, so it left the selection, while the kept
    // one stays.
    ASSERT_EQ(shown->selectedModels().size(), 1u) << "the item no longer shared left the selection";
    EXPECT_EQ(shown->selectedModels()[0]->asset(), kept);
    (void)first;
}

// Limited access, its notice, add cell and reloads, is iOS 14's: below it the grid asks for the
// plain authorization as the library-change adapter does nothing, and shows no limited screen
// that would never reload.
TEST_F(PhotoGridTest, BelowIOS14TheGridShowsNoLimitedScreen)
{
    // A scoped object sets the system version to 13 and resets it in its destructor, so it is
    // restored even when an ASSERT leaves the test early.
    struct OSVersion {
        OSVersion() { JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(13)); }
        ~OSVersion() { JTDeviceOSInfo::reset(); }
    } const os13;
    seedSquares(4, R"(, "limited": ["p0.jpg", "p1.jpg", "p2.jpg"])");
    allow(PermissionStatus::limited);
    open();
    auto page = grid();
    ASSERT_TRUE(page);
    // Limited access is granted, yet the page's status reads authorized.
    EXPECT_EQ(page->status(), photos::PHAuthorizationStatusAuthorized);
    EXPECT_EQ(page->toolBarHeight(), QNPKCommonTools::pk_isIPhoneX() ? 84 : 50);
    EXPECT_EQ(page->collectionView()->numberOfItemsInSection(0), static_cast<NSInteger>(page->models().size())) << "no add cell";
    // The preview button sits at 3, where the notice would push it down to 73.
    EXPECT_EQ(page->previewButton()->frame().origin.y, 3) << "no notice above the buttons";
}

// The limited-access and empty-library paths, each from a fresh grid over four photos of which
// two are shared. "Nothing shared" is the user choosing no photo in the sheet of the add cell:
// no album is left.
TEST_F(PhotoGridTest, LimitedAccessAndEmptyLibraryPaths)
{
    // Shares nothing, taps the item just after the models where the add cell sits, then settles so
    // the reload lands.
    auto shareNothing = [this](QNPKPhotoPickerController& page) {
        photos::PHPhotoLibrary::setLimitedLibraryPickerChoice({});
        page.collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<long>(page.models().size()), 0));
        settle();
    };
    // Each case is a named check, run on a freshly opened grid.
    struct Case {
        char const* what;
        std::function<void(QNPKPhotoPickerController&)> check;
    } const cases[] = {
        { "the notice's Settings opens the app's settings, and nothing when they cannot be opened",
            [](QNPKPhotoPickerController& page) {
                auto application = UIApplication::sharedApplication();
                // Both ways on the same page: an openable settings scheme adds one opened URL, the
                // settings URL string, and a blocked one adds none.
                for (bool openable : { true, false }) {
                    application->setURLSchemeOpenable("app-settings", openable);
                    auto const before = application->openedURLs().size();
                    page.goSystemSetting(nullptr);
                    ASSERT_EQ(application->openedURLs().size(), before + (openable ? 1 : 0)) << openable;
                    if (openable)
                        EXPECT_EQ(application->openedURLs().back(), UIApplicationOpenSettingsURLString);
                }
            } },
        { "nothing shared clears the selection",
            [&](QNPKPhotoPickerController& page) {
                tapSelect(0);
                tapSelect(1);
                ASSERT_EQ(shown->selectedModels().size(), 2u);
                // With no photo shared, no album is left, all three views of the selection are
                // emptied, and done goes disabled.
                shareNothing(page);
                EXPECT_TRUE(page.albumArr().empty());
                EXPECT_TRUE(shown->selectedModels().empty());
                EXPECT_TRUE(shown->selectedAssetIds().empty());
                EXPECT_EQ(shown->selectedAssets()->count(), 0u);
                EXPECT_FALSE(page.doneButton()->isEnabled());
            } },
        { "the emptied album keeps its add cell",
            [&](QNPKPhotoPickerController& page) {
                // The emptied album still has one item: the add cell at index 0.
                shareNothing(page);
                EXPECT_TRUE(page.models().empty());
                auto view = page.collectionView();
                ASSERT_EQ(view->numberOfItemsInSection(0), 1);
                view->layoutIfNeeded();
                EXPECT_TRUE(ref_cast<QNPKAddCollectionViewCell>(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0))));
            } },
        { "the drop-down without albums opens empty and closes from below the list",
            [&](QNPKPhotoPickerController& page) {
                shareNothing(page);
                ASSERT_TRUE(page.albumArr().empty());
                // Opening the drop-down with no albums sets the title view's style to 1, adds the
                // dark container and shows zero rows. A tap below the list sets the style back to
                // 0 and removes the container.
                page.clickTitleView();
                settle();
                EXPECT_EQ(page.titleView()->style(), 1);
                EXPECT_TRUE(page.blackContainer()->superview());
                EXPECT_EQ(page.popTableView()->numberOfRowsInSection(0), 0);
                page.emptyViewTap();
                settle();
                EXPECT_EQ(page.titleView()->style(), 0);
                EXPECT_FALSE(page.blackContainer()->superview());
            } },
    };
    // Each case reseeds, allows limited access, opens a new picker over two shared photos, and
    // dismisses it after the check.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        seedSquares(4, R"(, "limited": ["p0.jpg", "p1.jpg"])");
        allow(PermissionStatus::limited);
        open();
        auto page = grid();
        ASSERT_TRUE(page);
        // Limited access must be in force before the case runs.
        ASSERT_EQ(page->status(), photos::PHAuthorizationStatusLimited);
        c.check(*page);
        shown->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

TEST_F(PhotoGridTest, TheDropDownSwitchesAlbumsAndKeepsTheSelection)
{
    // Six squares give the camera roll plus Trips, which holds five of them.
    seedSquares(6);
    auto picker = open();
    auto page = grid();
    ASSERT_TRUE(page);
    ASSERT_GE(page->albumArr().size(), 2u);
    std::string const roll = page->model()->name();
    // An item is picked in the camera roll before switching albums.
    tapSelect(5) ;
    page->titleView()->tapTitleView();
    settle();
    auto table = page->popTableView();
    ASSERT_TRUE(table->superview()) << "open";
    EXPECT_EQ(page->titleView()->style(), 1);
    // The open list is three quarters of the view's height.
    EXPECT_EQ(table->frame().size.height, page->view()->bounds().size.height * 3 / 4);
    table->layoutIfNeeded();
    long trips = -1;
    // Trips' row is found by its name.
    for (std::size_t i = 0; i < page->albumArr().size(); ++i)
        if (page->albumArr()[i]->name() == "Trips")
            trips = static_cast<long>(i);
    ASSERT_GE(trips, 0);
    table->tapRowAtIndexPath(NSIndexPath::indexPathForRow(trips, 0));
    settle();
    // Choosing a row closes the list and shows that album's five items. The pick made in the
    // camera roll stays selected.
    EXPECT_FALSE(table->superview()) << "closed by the choice";
    EXPECT_EQ(page->model()->name(), "Trips");
    EXPECT_EQ(page->models().size(), 5u);
    EXPECT_EQ(picker->selectedModels().size(), 1u) << "the camera roll's pick stays";

    page->titleView()->tapTitleView();
    settle();
    table->layoutIfNeeded();
    // Reopened, only Trips' row carries the checkmark.
    for (auto const& row : table->visibleCells())
        if (auto album = ref_cast<QNPKAlbumCell>(row))
            EXPECT_EQ(album->accessoryType() == UITableViewCellAccessoryCheckmark, album->model()->name() == "Trips") << album->model()->name();
    page->emptyViewTap();
    settle();
    EXPECT_FALSE(table->superview());
    // The switch did change albums: the camera roll is not named Trips.
    EXPECT_NE(roll, "Trips");
}

TEST_F(PhotoGridTest, ALongAlbumNameIsCut)
{
    // A title view on its own, outside any grid.
    auto title = objc::make<QZPKPhotoTitleView>()->initWithFrame(CGRect {});
    // 200 wide letters: the label is capped at the screen width less 100, and the view at the
    // screen width less 46.
    title->updateTitleView(std::string(200, 'W'), 0);
    CGFloat const screen = UIScreen::mainScreen()->bounds().size.width;
    EXPECT_EQ(title->titleLabel()->frame().size.width, screen - 100);
    EXPECT_EQ(title->frame().size.width, screen - 46);
    // A short name gives a narrower view, and the second argument sets the style.
    title->updateTitleView("Trips", 1);
    EXPECT_LT(title->frame().size.width, screen - 46);
    EXPECT_EQ(title->style(), 1);
}

}

namespace {

TEST_F(PhotoGridTest, AFingerOnACellsCornerSelectsIt)
{
    seedSquares(3);
    auto picker = open();
    auto page = grid();
    ASSERT_TRUE(page);
    auto shownCell = cell(1);
    ASSERT_TRUE(shownCell);
    CGSize const size = shownCell->bounds().size;
    // A point 12 in from the right and 12 down from the top of cell 1, turned into screen
    // coordinates and hit-tested as a real finger would be.
    auto hit = uikit::hitTestScreen(shownCell->convertPointToView({ size.width - 12, 12 }, nullptr));
    ASSERT_TRUE(hit);
    // The failure messages name the view that was hit, and its superview, to show which view took
    // the touch.
    EXPECT_TRUE(uikit::tapWithFinger(*hit, 1)) << hit->view->className();
    settle(0.2);
    EXPECT_EQ(picker->selectedModels().size(), 1u) << "hit " << std::string(hit->view->className()) << " of " << std::string(hit->view->superview()->className());
}

}

namespace {

TEST_F(PhotoGridTest, CropModeFillsThePageAndATapOpensTheCrop)
{
    seedSquares(3);
    // A crop option of 100 x 100, set on the manager before the picker opens.
    auto crop = foundation::parseJson(R"({"crop": {"width": 100, "height": 100}})");
    ASSERT_TRUE(crop);
    QNPKImageManager::manager()->setOption(TGGalleryOption::optionWithJSON(*crop, CGRect {}));
    auto picker = open();
    auto page = grid();
    ASSERT_TRUE(page);
    // In crop mode the grid takes the whole height; the toolbar exists but is not in the view
    // hierarchy.
    EXPECT_EQ(page->collectionView()->frame().size.height, page->view()->bounds().size.height) << "no toolbar room";
    ASSERT_TRUE(page->bottomToolBar());
    EXPECT_FALSE(page->bottomToolBar()->superview());
    auto shownCell = cell(1);
    ASSERT_TRUE(shownCell);
    // Cells show no select button, so a tap on the item is the only way in.
    EXPECT_FALSE(shownCell->showSelectBtn());
    page->collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    settle();
    // The tap pushes the crop controller.
    EXPECT_TRUE(ref_cast<QNPhotoSizeEditController>(picker->topViewController())) << "the crop page for the tapped photo";
}

}

namespace {

// The picker is told its media after its initializer pushed the grid (so after the grid's view
// asked for the album list): the drop-down counts what the grid shows.
TEST_F(PhotoGridTest, TheDropDownCountsTheMediaTheGridShows)
{
    // Three squares and a 32 x 16 clip. library.json is rewritten after seedSquares so that Trips
    // holds p0 and the clip, and then the store is reloaded.
    seedSquares(3);
    testsupport::writeClip(device.path() / "clip.mp4", { .width = 32, .height = 16, .frames = 5, .audio = false });
    std::ofstream(device.path() / "library.json") << R"({"albums": [{"title": "Trips", "assets": ["p0.jpg", "clip.mp4"]}]})";
    photos::PhotoLibraryStore::shared().seed(device.path());
    struct Case {
        bool video, image;
        std::size_t items;
    };
    // Images only shows the three photos, videos only shows the one clip, and both shows all four.
    for (auto const& c : { Case { false, true, 3 }, Case { true, false, 1 }, Case { true, true, 4 } }) {
        SCOPED_TRACE(testing::Message() << "video " << c.video << " image " << c.image);
        shown = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4, delegate, true);
        shown->setAllowPickingVideo(c.video);
        shown->setAllowPickingImage(c.image);
        window->rootViewController()->presentViewControllerAnimatedCompletion(shown, false, nullptr);
        settle();
        auto page = grid();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->models().size(), c.items);
        ASSERT_FALSE(page->albumArr().empty());
        // The first album is the camera roll the grid shows; both its count and its models must
        // match what the grid lists.
        auto roll = page->albumArr()[0];
        EXPECT_EQ(roll->name(), page->model()->name());
        EXPECT_EQ(roll->count(), static_cast<long>(c.items)) << "the drop-down's count";
        ASSERT_TRUE(roll->models());
        EXPECT_EQ(roll->models()->count(), c.items) << "what choosing it in the drop-down shows";
        // Dismissed each round so the next picker opens on the same window.
        shown->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

}

namespace {

// What the picker shows over the grid, as an alert's title; "" for none.
std::string alertShown(Ref<QNPKImagePickerController> const& picker)
{
    // A presented controller that is not an alert also gives "".
    auto alert = ref_cast<UIAlertController>(picker->presentedViewController());
    return alert ? alert->title() : std::string();
}

TEST_F(PhotoGridTest, TheToolbarAndTheGridMakeRoomForTheNotchAndTheNotice)
{
    // Toolbar heights are 50 plain and 84 on a notched device, plus 70 under the limited notice:
    // 84 + 70 = 154.
    struct Case {
        bool notch, limited;
        CGFloat bar;
    } const cases[] = {
        { false, false, 50 },
        { false, true, 120 },
        { true, false, 84 },
        { true, true, 154 },
    };
    seedSquares(4, R"(, "limited": ["p0.jpg", "p1.jpg"])");
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "notch " << c.notch << ", limited " << c.limited);
        // The notch flag is set for each case and reset after the loop.
        JTDeviceOSInfo::setIsIPhoneX(c.notch);
        allow(c.limited ? PermissionStatus::limited : PermissionStatus::authorized);
        open();
        auto page = grid();
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->bottomToolBar());
        CGRect const bounds = page->view()->bounds();
        // The toolbar spans the view's width along its bottom.
        EXPECT_EQ(page->bottomToolBar()->frame(), (CGRect { { 0, bounds.size.height - c.bar }, { bounds.size.width, c.bar } }));
        CGRect const gridFrame = page->collectionView()->frame();
        EXPECT_EQ(gridFrame.origin.y + gridFrame.size.height, bounds.size.height - c.bar) << "the grid ends where the toolbar starts";
        // Under the notice the buttons sit 73 down, the notice's sign and text above them.
        EXPECT_EQ(page->previewButton()->frame().origin.y, c.limited ? 73 : 3);
        // Dismissed each round so the next open starts a new picker.
        shown->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
    JTDeviceOSInfo::reset();
}

TEST_F(PhotoGridTest, OpeningAVideoBesidePhotosAlertsAndAVideoOnlyPickDeliversTheVideoForm)
{
    seedSquares(2);
    testsupport::writeClip(device.path() / "clip.mp4", { .width = 32, .height = 16, .frames = 5, .audio = false });
    // An empty albums list leaves only the camera roll, with the two squares and the clip.
    std::ofstream(device.path() / "library.json") << R"({"albums": []})";
    photos::PhotoLibraryStore::shared().seed(device.path());
    auto picker = open();
    auto page = grid();
    ASSERT_TRUE(page);
    // The video's index is found by its type, and the photo is whichever of the first two items
    // the video is not.
    long video = -1;
    for (std::size_t i = 0; i < page->models().size(); ++i)
        if (page->models()[i]->type() == QNPKAssetMediaTypeVideo)
            video = static_cast<long>(i);
    ASSERT_GE(video, 0);
    long const photo = video == 0 ? 1 : 0;
    // A photo is selected, then the video is tapped.
    tapSelect(photo);
    page->collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(video, 0));
    settle();
    // Mixing is refused with an alert, and the grid stays on top.
    EXPECT_EQ(alertShown(picker), qnpkLocalizedStringForKey("Can not choose both video and photo"));
    EXPECT_EQ(picker->topViewController(), Ref<UIViewController>(page)) << "the video page is not opened";
    // Tapping OK dismisses the alert.
    ref_cast<UIAlertController>(picker->presentedViewController())->tapActionTitled(qnpkLocalizedStringForKey("OK"));
    settle();
    // Tapping the photo again deselects it; with nothing selected, the tap on the video opens the
    // video page.
    tapSelect(photo);
    page->collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(video, 0));
    settle();
    EXPECT_TRUE(ref_cast<QNPKVideoPlayerController>(picker->topViewController())) << "with nothing selected the video page opens";
    picker->dismissViewControllerAnimatedCompletion(false, nullptr);
    settle();

    // A single video-only pick: the cover and the asset through the video form and its block.
    shown = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(1, 4, delegate, true);
    // Images are off and the limit is 1, so only the clip is listed.
    shown->setAllowPickingImage(false);
    shown->setAutoDismiss(false);
    int handled = 0;
    // Adds 1 for a call with both a cover and an asset, and 100 for a call missing either, so a
    // total of 1 means exactly one complete call.
    shown->didFinishPickingVideoHandle = [&](Ref<UIImage> cover, Ref<NSObject> asset) { handled += cover && asset ? 1 : 100; };
    window->rootViewController()->presentViewControllerAnimatedCompletion(shown, false, nullptr);
    settle();
    ASSERT_TRUE(grid());
    ASSERT_EQ(grid()->models().size(), 1u);
    tapSelect(0);
    grid()->doneButtonClick();
    settle();
    // The pick goes through the video form to the delegate and to the block, and not through the
    // photo form.
    ASSERT_EQ(delegate->videos.size(), 1u);
    EXPECT_TRUE(delegate->deliveries.empty()) << "not the photo form";
    ASSERT_TRUE(delegate->videos[0].cover);
    EXPECT_EQ(delegate->videos[0].asset, shown->selectedModels()[0]->asset());
    EXPECT_EQ(handled, 1);
}

// A photo still in the cloud when done is tapped: the alert replaces the HUD while it downloads,
// and one delivery takes the alert away, whether or not a last report of 1 comes.
TEST_F(PhotoGridTest, TheCloudAlertGivesWayToOneDelivery)
{
    for (char const* progress : { "[0.3, 1]", "[0.3, 0.7]" }) {
        SCOPED_TRACE(progress);
        // Three, so that p0 is no album's cover (the album list behind the grid would download it).
        seedSquares(3, std::string(R"(, "assets": {"p0.jpg": {"cloud": {"progress": )") + progress + R"(, "every": 0.5}}})");
        auto picker = open();
        picker->setAutoDismiss(false);
        auto page = grid();
        ASSERT_TRUE(page);
        // Picked as the pager picks (a cell's select button would start the download itself).
        auto model = page->models()[0];
        model->setIsSelected(true);
        picker->addSelectedModel(model);
        tapSelect(1);
        page->doneButtonClick();
        // Just past the first report: the download is running, the alert is up and nothing has
        // been delivered.
        settle(0.6);
        EXPECT_EQ(alertShown(picker), qnpkLocalizedStringForKey("Synchronizing photos from iCloud")) << "while the download runs";
        EXPECT_TRUE(delegate->deliveries.empty());
        // Three more seconds cover every report. The two photos come in one delivery, and the
        // alert goes with it.
        settle(3);
        ASSERT_EQ(delegate->deliveries.size(), 1u);
        EXPECT_EQ(delegate->deliveries[0].photos->count(), 2u);
        EXPECT_EQ(alertShown(picker), "") << "the alert went with the delivery";
        // Cleared so the next round counts from zero on the same delegate.
        delegate->deliveries.clear();
        picker->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

TEST_F(PhotoGridTest, AFullImageLockedOnIsDimmedAndIgnoresTaps)
{
    seedSquares(2);
    // The manager locks the full-image choice before the picker opens.
    QNPKImageManager::manager()->setOriginImageOnly(true);
    open();
    auto page = grid();
    ASSERT_TRUE(page);
    auto button = page->originalPhotoButton();
    ASSERT_TRUE(button);
    // While locked, the button is dimmed to 0.4, and a tap changes neither the button nor the
    // page's flag.
    EXPECT_EQ(button->alpha(), 0.4);
    bool const before = page->isSelectOriginalPhoto();
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(button->isSelected(), before);
    EXPECT_EQ(page->isSelectOriginalPhoto(), before);

    // Once unlocked on the same page, the next tap toggles the flag.
    QNPKImageManager::manager()->setOriginImageOnly(false);
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(page->isSelectOriginalPhoto(), !before) << "unlocked, a tap toggles it";
}

TEST_F(PhotoGridTest, TheCloseButtonSitsOnTheBarAndCancelsThePick)
{
    seedSquares(2);
    auto picker = open();
    auto page = grid();
    ASSERT_TRUE(page);
    // The close button is put on the picker's view, over the navigation bar, and not inside the
    // grid page.
    auto close = page->customCloseButtonView();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->superview(), picker->view());
    EXPECT_EQ(close->accessibilityLabel(), "关闭");
    CGRect const bar = picker->navigationBar()->frame();
    // The button is 44 x 44 at x 8 and centred on the bar: y = bar top + (bar height - 44) / 2, so
    // a 44-tall bar gives the bar's own top.
    EXPECT_EQ(close->frame(), (CGRect { { 8, bar.origin.y + (bar.size.height - 44) / 2 }, { 44, 44 } }));
    // Tapped at its centre through hit-testing, as a finger would.
    auto hit = uikit::hitTestScreen(close->convertPointToView({ 22, 22 }, nullptr));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(uikit::tapWithFinger(*hit, 1)) << hit->view->className();
    settle();
    // Cancel reaches the delegate once, the picker is dismissed, and the button leaves the view
    // tree along with the page.
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_FALSE(picker->presentingViewController()) << "dismissed";
    EXPECT_FALSE(page->customCloseButtonView()) << "gone with the page";
    EXPECT_FALSE(close->superview());
}

}

namespace {

TEST_F(PhotoGridTest, ThePagerHandsBackTheFullImageFlagTheSelectionAndEditsAndItsDoneDelivers)
{
    seedSquares(3);
    auto picker = open();
    picker->setAutoDismiss(false);
    auto page = grid();
    ASSERT_TRUE(page);
    // A tap on a photo pushes the pager, opened at that item.
    page->collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    settle();
    auto pager = ref_cast<QNPKPhotoPreviewController>(picker->topViewController());
    ASSERT_TRUE(pager) << "a tap on a photo opens the pager";
    EXPECT_EQ(pager->currentIndex(), 1);

    // The pager picks the photo and the full image, then goes back.
    auto model = page->models()[1];
    model->setIsSelected(true);
    picker->addSelectedModel(model);
    pager->originalPhotoButtonClick();
    pager->backButtonClick();
    settle();
    ASSERT_EQ(picker->topViewController(), Ref<UIViewController>(page));
    // Back on the grid, the full-image flag, the done button with its count, and the cell's
    // selection all follow what the pager changed.
    EXPECT_TRUE(page->isSelectOriginalPhoto());
    EXPECT_TRUE(page->doneButton()->isEnabled());
    EXPECT_EQ(page->doneButton()->titleForState(UIControlStateNormal), picker->doneBtnTitleStr() + "(1)") << "the toolbar follows";
    EXPECT_TRUE(cell(1)->model()->isSelected());

    // An edit replaces the grid's model at its index.
    page->collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    settle();
    pager = ref_cast<QNPKPhotoPreviewController>(picker->topViewController());
    ASSERT_TRUE(pager);
    // A fresh model over the same asset, carrying an edited image, is handed to the pager's edit
    // hook for index 1.
    auto edited = QNPKAssetModel::modelWithAssetType(model->asset(), QNPKAssetMediaTypePhoto);
    edited->setEditedImage(pictureImage(30, 20));
    ASSERT_TRUE(pager->editPhotoImageBlock);
    pager->editPhotoImageBlock(edited, 1);
    settle();
    // The grid's model at index 1 is replaced by that very model.
    EXPECT_EQ(page->models()[1], edited);

    // Done in the pager finishes the grid's pick with the pager's flag.
    pager->doneButtonClick();
    settle();
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    EXPECT_TRUE(delegate->deliveries[0].original);
    EXPECT_EQ(delegate->deliveries[0].photos->count(), 1u);
}

// After "Preview" the pager pages through the selection in pick order, not the grid's order: an
// edit on its second page is of the grid's first item, and the grid keeps every other item.
TEST_F(PhotoGridTest, AnEditInThePreviewOfTheSelectionReplacesTheGridItemOfThatPhoto)
{
    seedSquares(3);
    // Editing is switched on through the manager's option before opening.
    auto option = objc::make<TGGalleryOption>();
    option->setEditable(true);
    QNPKImageManager::manager()->setOption(option);
    auto picker = open();
    auto page = grid();
    ASSERT_TRUE(page);
    auto const before = page->models();
    ASSERT_EQ(before.size(), 3u);
    // Item 2 is picked first, then item 0, so the preview pages run 2 and then 0.
    tapSelect(2);
    tapSelect(0);
    page->previewButtonClick();
    settle();
    auto pager = ref_cast<QNPKPhotoPreviewController>(picker->topViewController());
    ASSERT_TRUE(pager);
    ASSERT_EQ(pager->models().size(), 2u);
    ASSERT_EQ(pager->models()[1]->asset(), before[0]->asset()) << "the second picked is the grid's first";

    // Page 1 is the grid's item 0. Its editor is opened and then finished with a 30 x 20 edit.
    pager->setCurrentIndex(1);
    pager->editPhotoButtonClick();
    settle();
    auto editor = ref_cast<photoeditor::PEPhotoEditController>(picker->topViewController());
    ASSERT_TRUE(editor);
    auto const edited = pictureImage(30, 20);
    pager->photoEditControllerDidFinish(*editor, photoeditor::PEEditRecord::recordWithEditImage(editor->editImage(), edited, {}, nullptr));
    // A second of settling lets the edit reach the grid.
    settle(1);

    auto const& after = page->models();
    ASSERT_EQ(after.size(), 3u);
    // Only index 0 changes, to the same asset with the edit. Items 1 and 2 stay the very same
    // objects, and item 2 is unedited.
    EXPECT_EQ(after[0]->asset(), before[0]->asset());
    EXPECT_EQ(after[0]->editedImage(), edited);
    EXPECT_EQ(after[1], before[1]) << "the grid's second item stays";
    EXPECT_EQ(after[2], before[2]);
    EXPECT_FALSE(after[2]->editedImage());
}

// A second done, from the toolbar or from the pager, while the first is still being delivered
// starts nothing: the receiver hears the selection once. The progress overlay covers the window
// meanwhile, so a finger cannot reach the buttons under it.
TEST_F(PhotoGridTest, ASecondDoneDeliversNothingMoreAndTheOverlayCoversTheWindow)
{
    for (bool fromThePager : { false, true }) {
        SCOPED_TRACE(fromThePager ? "the pager's done" : "the toolbar's done");
        // A fresh delegate each round, so delivery counts restart.
        delegate = objc::make<GridDelegate>();
        seedSquares(3);
        auto picker = open();
        picker->setAutoDismiss(false);
        auto page = grid();
        ASSERT_TRUE(page);
        tapSelect(0);
        tapSelect(1);
        if (fromThePager) {
            page->previewButtonClick();
            settle();
            auto pager = ref_cast<QNPKPhotoPreviewController>(picker->topViewController());
            ASSERT_TRUE(pager);
            // Two done taps in a row with no settling in between, so the first is still running
            // when the second comes.
            pager->doneButtonClick();
            pager->doneButtonClick();
        } else {
            page->doneButtonClick();
            // On the toolbar path the toolbar is refreshed between the taps, and the second tap
            // must still start nothing.
            page->refreshBottomToolBarStatus();
            page->doneButtonClick();
        }
        ASSERT_TRUE(picker->hudRoot());
        EXPECT_EQ(picker->hudRoot()->frame(), window->bounds());
        // A point 40 from the right and 30 from the bottom of the window, where done sits; the hit
        // test must land on the overlay.
        CGPoint const overDone { window->bounds().size.width - 40, window->bounds().size.height - 30 };
        EXPECT_EQ(window->hitTest(overDone, nullptr), Ref<UIView>(picker->hudRoot()));
        settle(1);
        // After a second of settling, there is one delivery only.
        EXPECT_EQ(delegate->deliveries.size(), 1u);
        picker->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

// A done the minimum refused delivered nothing: once the selection has grown, done in the same
// pager delivers it.
TEST_F(PhotoGridTest, ThePagersDoneRefusedForTheMinimumDeliversOnceTheSelectionGrew)
{
    seedSquares(3);
    auto picker = open();
    picker->setAutoDismiss(false);
    // A minimum of two, with one photo selected.
    picker->setMinImagesCount(2);
    auto page = grid();
    ASSERT_TRUE(page);
    tapSelect(0);
    // Tapping item 1 opens the pager on it.
    page->collectionView()->tapItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    settle();
    auto pager = ref_cast<QNPKPhotoPreviewController>(picker->topViewController());
    ASSERT_TRUE(pager);
    pager->doneButtonClick();
    settle();
    EXPECT_TRUE(delegate->deliveries.empty()) << "below the minimum";
    // The pager's select button adds its current photo, which makes two selections.
    pager->select(pager->selectButton());
    ASSERT_EQ(picker->selectedModels().size(), 2u);
    // Done in the same pager now delivers both.
    pager->doneButtonClick();
    settle(1);
    ASSERT_EQ(delegate->deliveries.size(), 1u);
    EXPECT_EQ(delegate->deliveries[0].photos->count(), 2u);
}

TEST_F(PhotoGridTest, ThePagesAndTheCellsHooksSeeTheirViews)
{
    seedSquares(3);
    shown = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4, delegate, true);
    // Four records: the page's config and layout hooks, and the cell's model and layout hooks.
    struct Seen {
        int calls { 0 };
        bool views { false };
    } configured, laidOut, cellSet, cellLaidOut;
    // The page hooks expect the grid, bar, preview, full-image, done and line views, with the
    // preview and done buttons on the bar. The size label and the number image and label must be
    // absent in this setup.
    auto page = [&](Seen& seen) {
        return [&seen](Ref<UICollectionView> grid, Ref<UIView> bar, Ref<UIButton> preview, Ref<UIButton> full, Ref<UILabel> sizeLabel,
                   Ref<UIButton> done, Ref<UIImageView> numberImage, Ref<UILabel> numberLabel, Ref<UIView> line) {
            ++seen.calls;
            seen.views = grid && bar && preview && full && done && line && !sizeLabel && !numberImage && !numberLabel
                && preview->superview() == bar && done->superview() == bar;
        };
    };
    // The cell hooks need the cell, its image view and its select image view.
    auto cells = [&](Seen& seen) {
        return [&seen](Ref<QNPKAssetCell> cell, Ref<UIImageView> image, Ref<UIImageView> select, Ref<UILabel>, Ref<UIView>, Ref<UILabel>,
                   Ref<UIImageView>) {
            ++seen.calls;
            seen.views = cell && image && select;
        };
    };
    // The hooks are set before the picker is presented, so the first build and layout already call
    // them.
    shown->photoPickerPageUIConfigBlock = page(configured);
    shown->photoPickerPageDidLayoutSubviewsBlock = page(laidOut);
    shown->assetCellDidSetModelBlock = cells(cellSet);
    shown->assetCellDidLayoutSubviewsBlock = cells(cellLaidOut);
    window->rootViewController()->presentViewControllerAnimatedCompletion(shown, false, nullptr);
    settle();
    ASSERT_TRUE(grid());
    // The config hook runs once. The layout hook runs at least once, then once more for the layout
    // pass forced here.
    EXPECT_EQ(configured.calls, 1) << "once, when the toolbar is built";
    EXPECT_TRUE(configured.views);
    int const passes = laidOut.calls;
    EXPECT_GE(passes, 1);
    EXPECT_TRUE(laidOut.views);
    grid()->viewDidLayoutSubviews();
    EXPECT_EQ(laidOut.calls, passes + 1) << "after every layout pass";
    // At least one model set and one layout per cell, for the three items.
    EXPECT_GE(cellSet.calls, 3);
    EXPECT_TRUE(cellSet.views);
    grid()->collectionView()->layoutIfNeeded();
    EXPECT_GE(cellLaidOut.calls, 3);
    EXPECT_TRUE(cellLaidOut.views);
}

}
