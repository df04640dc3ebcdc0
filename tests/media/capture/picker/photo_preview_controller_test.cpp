// The photo preview pager: its geometry and the page under each offset, the page kept across a
// rotation, the bars' toggle and their state, the page each item gets, the selection at the
// maximum and its numbers, the multi-state video warning, what Edit and done open and the
// editor's ends, done with nothing selected and the wait for a cloud download, the picker's
// hooks, and a preview of the current selection.

#include "media/capture/crop/qn_photo_editing_controller.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/qnpk_asset_preview_cell.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_preview_controller.h"
#include "media/capture/picker/qnpk_photo_preview_view.h"
#include "media/capture/picker/qnpk_string_category.h"
#include "media/capture/picker/qnpk_video_preview_cell.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/photoeditor/pe_edit_record.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_navigation_bar.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "runtime/device/jt_device_os_info.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace previewpagertest {

using namespace media;
using namespace uikit;

// Stands in for the picker's delegate and only counts calls to the over-maximum selector. The
// maximum test passes it to show and expects exactly one call after a single select past the
// limit.
class OverMaximum : public NSObject {
    OBJC_CLASS(OverMaximum, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<OverMaximum>& b)
    {
        // Registers over under the exact selector name. A call dispatched by that name lands here,
        // so any difference in spelling would leave count at zero.
        b.method("pk_imagePickerControllerPickOverMaxCount:", &OverMaximum::over);
    }
    void over(Ref<QNPKImagePickerController>) { ++count; }
    // Starts at zero for each new object, so a count belongs to one test's delegate alone.
    int count { 0 };
};

// Pairs with the OBJC_CLASS declaration above. The fixture still has to register the class before
// an instance is made with objc::make.
OBJC_DEFINE_CLASS(OverMaximum)

class PreviewPagerTest : public testsupport::FreshProcessFixture {
protected:
    // Registers every class family the tests build before any object is made, then sets the photos
    // permission to authorized. Every test therefore starts from the same permission state.
    PreviewPagerTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
        objc::registerClass<OverMaximum>();
        foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::authorized);
        // show presents the picker from the root view controller, and closePicker dismisses from
        // it, so the window needs one before any test runs.
        window->setRootViewController(objc::make<UIViewController>());
        window->makeKeyAndVisible();
    }

    // Writes four 16 by 16 JPEGs, p0.jpg to p3.jpg, and a library description, then seeds the
    // shared store from the folder. Tests pass JSON keyed by file name, such as a cloud download
    // for p1.jpg. The default "{}" adds nothing per asset.
    void seed(std::string const& library = "{}")
    {
        for (int i = 0; i < 4; ++i)
            std::ofstream(device.path() / ("p" + std::to_string(i) + ".jpg"), std::ios::binary) << testpictures::jpegOf(testpictures::quadrants(16, 16));
        std::ofstream(device.path() / "library.json") << library;
        // Must come after the files are written, since the store is seeded from what the folder
        // holds at this point.
        photos::PhotoLibraryStore::shared().seed(device.path());
    }

    // Wraps every seeded asset as a photo model, in the store's order. Tests that need another
    // media type build a new model on the same asset and replace that entry.
    std::vector<Ref<QNPKAssetModel>> models()
    {
        std::vector<Ref<QNPKAssetModel>> made;
        for (auto const& asset : photos::PhotoLibraryStore::shared().assets())
            made.push_back(QNPKAssetModel::modelWithAssetType(asset, QNPKAssetMediaTypePhoto));
        return made;
    }

    // Builds a picker with the given maximum, four columns and the delegate, then presents it. It
    // pushes a pager holding the pages at the given index and settles after each step, because
    // presentation, push and layout finish on the main loop. It also replaces the fixture's
    // picker, so later checks read this picker.
    Ref<QNPKPhotoPreviewController> show(std::vector<Ref<QNPKAssetModel>> pages, long max = 9, Ref<NSObject> delegate = nullptr, long index = 0)
    {
        picker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(max, 4, delegate, false);
        picker->setShowSelectBtn(true);
        window->rootViewController()->presentViewControllerAnimatedCompletion(picker, false, nullptr);
        settle();
        auto pager = objc::make<QNPKPhotoPreviewController>();
        pager->setModels(std::move(pages));
        // The index is set before the push, so the pager opens at that page instead of page 0.
        pager->setCurrentIndex(index);
        picker->pushViewControllerAnimated(pager, false);
        settle();
        pager->view()->layoutIfNeeded();
        settle();
        return pager;
    }

    // Runs four rounds of draining the global queues and then the main loop until idle. Work
    // finished on one side can post more work to the other, and a single round could leave it
    // pending.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
    }

    // The page shown in the pager now.
    Ref<UICollectionViewCell> shownPage(Ref<QNPKPhotoPreviewController> const& pager)
    {
        // Lays out first so the cell at the current index exists. cellForItemAtIndexPath returns
        // null for an item that is not on screen.
        pager->collectionView()->layoutIfNeeded();
        return pager->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(pager->currentIndex(), 0));
    }

    void showPage(Ref<QNPKPhotoPreviewController> const& pager, long index)
    {
        // Multiplies the index by the collection's frame width, which is the page width (view
        // width plus 20). The offset therefore lands exactly on a page's start: with a 375-point
        // view the page is 395, and index 2 gives 790.
        pager->collectionView()->setContentOffset({ static_cast<CGFloat>(index) * pager->collectionView()->frame().size.width, 0 });
        pager->collectionView()->layoutIfNeeded();
    }

    // Dismissing from the root removes the picker and its pager. Looping tests call this at the
    // end of each row, so the next show starts with nothing presented.
    void closePicker()
    {
        window->rootViewController()->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }

    // Fills width times height times four bytes with 200, for example 4800 bytes for 40 by 30. The
    // tests use that size to tell an edit apart from the 16 by 16 asset picture.
    static Ref<UIImage> solid(int width, int height)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 200);
        return UIImage::imageWithRGBA(width, height, std::span<std::uint8_t const>(pixels));
    }

    // Members are built in declaration order before the constructor body runs. The sandbox and
    // scratch folder therefore exist before the window is made.
    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
    Ref<UIWindow> window { objc::make<UIWindow>(UIScreen::mainScreen()->bounds()) };
    // Null until show or a test assigns it.
    Ref<QNPKImagePickerController> picker;
};

// The collection sticks out 10 points on each side, so each page is the view width plus 20. The
// page index is the offset divided by the page width, rounded, and clamped to the last page. For
// example, half a page minus one gives 0, half a page gives 1, 2.5 pages minus one gives 2, and
// ten pages gives 3.
TEST_F(PreviewPagerTest, PagesAreTwentyPointsWiderAndTheOffsetChoosesThePage)
{
    seed();
    auto pager = show(models());
    CGFloat const w = pager->view()->bounds().size.width;
    auto collection = pager->collectionView();
    EXPECT_EQ(collection->frame().origin.x, -10);
    EXPECT_EQ(collection->frame().size.width, w + 20);
    EXPECT_EQ(collection->frameOfItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0)).size.width, w + 20);
    CGFloat const page = w + 20;
    struct Case {
        CGFloat offset;
        long index;
    } const cases[] = {
        { 0, 0 }, { page / 2 - 1, 0 }, { page / 2, 1 }, { page, 1 }, { 2.5 * page - 1, 2 }, { 3 * page, 3 }, { 10 * page, 3 },
    };
    int heard = 0;
    // Counts the scroll notification. Only six of the seven offsets are required, since the first
    // case sets offset 0, which the pager already has.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, "photoPreviewCollectionViewDidScroll", nullptr, [&](auto const&) { ++heard; });
    for (auto const& c : cases) {
        collection->setContentOffset({ c.offset, 0 });
        EXPECT_EQ(pager->currentIndex(), c.index) << "offset " << c.offset;
    }
    EXPECT_GE(heard, 6) << "every scroll is told";
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);

    // Each tap flips both bars together. Two taps bring the navigation bar back.
    pager->didTapPreviewCell();
    EXPECT_TRUE(pager->naviBar()->isHidden());
    EXPECT_TRUE(pager->toolBar()->isHidden());
    pager->didTapPreviewCell();
    EXPECT_FALSE(pager->naviBar()->isHidden());
}

// Uses a maximum of two with OverMaximum as the delegate. Two selects number the second photo "2",
// a third select only tells the delegate, and after page 0 is deselected page 1's number closes up
// to "1".
TEST_F(PreviewPagerTest, TheMaximumChangesNothingAndNumbersFollowTheSelectionOrder)
{
    seed();
    auto pages = models();
    auto over = objc::make<OverMaximum>();
    auto pager = show(pages, 2, over);
    // Numbers are turned on after show. The labels read below come from select, which runs
    // afterwards.
    picker->setShowSelectedIndex(true);

    // select acts on the page under the current offset, so the offset is moved before each tap.
    pager->collectionView()->setContentOffset({ 0, 0 });
    pager->select(pager->selectButton());
    pager->collectionView()->setContentOffset({ pager->collectionView()->frame().size.width, 0 });
    pager->select(pager->selectButton());
    EXPECT_EQ(pager->indexLabel()->text(), "2") << "selected second";
    EXPECT_FALSE(pager->indexLabel()->isHidden());
    // The title with a count gets the wider done button, the same 80 points the bars test expects
    // when one photo is selected.
    EXPECT_EQ(pager->doneButton()->frame().size.width, 80) << "with a count in the title";

    pager->collectionView()->setContentOffset({ 2 * pager->collectionView()->frame().size.width, 0 });
    pager->select(pager->selectButton());
    EXPECT_EQ(over->count, 1);
    EXPECT_EQ(picker->selectedModels().size(), 2u) << "nothing changes at the maximum";
    EXPECT_FALSE(pages[2]->isSelected());

    pager->collectionView()->setContentOffset({ 0, 0 });
    pager->select(pager->selectButton());
    pager->collectionView()->setContentOffset({ pager->collectionView()->frame().size.width, 0 });
    // Refreshes the bars before the label is read, so it describes page 1 after page 0 left the
    // selection.
    pager->refreshNaviBarAndBottomBarState();
    EXPECT_EQ(pager->indexLabel()->text(), "1") << "after the first was deselected";
}

// With nothing selected, done adds the page being viewed and calls the done block once.
TEST_F(PreviewPagerTest, DoneWithNothingSelectedAddsTheViewedPhoto)
{
    seed();
    auto pager = show(models());
    std::vector<bool> done;
    pager->doneButtonClickBlock = [&](bool original) { done.push_back(original); };
    // Moves to page 1, so the photo expected in the selection is models()[1].
    pager->collectionView()->setContentOffset({ pager->collectionView()->frame().size.width, 0 });
    pager->doneButtonClick();
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(picker->selectedModels().size(), 1u) << "nothing selected: the photo being viewed";
    EXPECT_EQ(picker->selectedModels().front(), pager->models()[1]);
}

// p0's cloud download reports 0.5 and then 1, one step every half second. The loop advances a
// quarter second at a time, up to two seconds, and stops as soon as the progress is strictly
// between 0 and 1. Done is then tapped mid-download.
TEST_F(PreviewPagerTest, ADoneWaitingForTheCloudFinishesOnceTheVisiblePageHasItsPhoto)
{
    seed(R"({"assets": {"p0.jpg": {"cloud": {"progress": [0.5, 1], "every": 0.5}}}})");
    auto pager = show(models());
    int done = 0;
    pager->doneButtonClickBlock = [&](bool) { ++done; };
    auto& loop = dispatch::MainLoop::main();
    for (int i = 0; i < 8 && !(pager->progress() > 0 && pager->progress() < 1); ++i) {
        loop.advance(0.25);
        settle();
    }
    // Done must find the download half finished. A full download would let it finish at once, with
    // no alert.
    ASSERT_DOUBLE_EQ(pager->progress(), 0.5);
    pager->doneButtonClick();
    // While the download runs, done only raises the alert and holds back the block.
    EXPECT_TRUE(pager->alertView()) << "the cloud alert";
    EXPECT_EQ(done, 0);
    // Two more seconds is enough for the remaining step. The alert closes and the block runs
    // exactly once, with no second tap.
    loop.advance(2);
    settle();
    EXPECT_FALSE(pager->alertView());
    EXPECT_EQ(done, 1) << "finished by itself, once";
}

// Each page keeps its own download: a cloud photo still coming down on one page blocks done on
// neither the photo beside it, already loaded, nor a waiting done of another page.
TEST_F(PreviewPagerTest, ADownloadOnAnotherPageDoesNotHoldDone)
{
    // The download is on p1 and the pager opens on page 1, so the wait loop below watches page 1's
    // progress.
    seed(R"({"assets": {"p1.jpg": {"cloud": {"progress": [0.5, 1], "every": 0.5}}}})");
    auto pager = show(models(), 9, nullptr, 1);
    int done = 0;
    pager->doneButtonClickBlock = [&](bool) { ++done; };
    auto& loop = dispatch::MainLoop::main();
    for (int i = 0; i < 8 && !(pager->progress() > 0 && pager->progress() < 1); ++i) {
        loop.advance(0.25);
        settle();
    }
    ASSERT_DOUBLE_EQ(pager->progress(), 0.5) << "page 1 is downloading";

    pager->collectionView()->setContentOffset({ 0, 0 });
    ASSERT_EQ(pager->currentIndex(), 0);
    // The progress shown follows the current page. Page 0's photo is on the device, so it reads 0
    // and done runs at once, with no alert.
    EXPECT_EQ(pager->progress(), 0) << "page 0's photo is on the device";
    pager->doneButtonClick();
    EXPECT_FALSE(pager->alertView());
    EXPECT_EQ(done, 1);
}

// No option hides both buttons. Compressed only shows edit and hides the full-image button. A
// non-editable option where the user chooses shows only the full-image button. Originals only
// shows both but greys the full-image button to 0.4 alpha.
TEST_F(PreviewPagerTest, TheOptionDecidesEditAndFullImage)
{
    seed();
    struct Case {
        char const* what;
        bool option;
        TGCompressMode mode;
        bool editable;
        bool originOnly;
        bool editShown;
        bool fullShown;
    };
    Case const cases[] = {
        { "no option", false, TGCompressMode::userChooses, true, false, false, false },
        { "compressed only", true, TGCompressMode::compressedOnly, true, false, true, false },
        { "the user chooses, not editable", true, TGCompressMode::userChooses, false, false, false, true },
        { "originals only, greyed", true, TGCompressMode::userChooses, true, true, true, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<TGGalleryOption> option;
        if (c.option) {
            option = objc::make<TGGalleryOption>();
            option->setCompressMode(c.mode);
            option->setEditable(c.editable);
        }
        // Each case sets both the option and originals-only on the shared manager, so no case
        // inherits the previous case's setting.
        QNPKImageManager::manager()->setOption(option);
        QNPKImageManager::manager()->setOriginImageOnly(c.originOnly);
        auto pager = show(models());
        EXPECT_EQ(!pager->editButton()->isHidden(), c.editShown);
        EXPECT_EQ(!pager->originalPhotoButton()->isHidden(), c.fullShown);
        EXPECT_DOUBLE_EQ(pager->originalPhotoButton()->alpha(), c.originOnly ? 0.4 : 1);
        // After one tap the original-photo flag is set in every case except originals only, where
        // it stays unset.
        pager->originalPhotoButtonClick();
        EXPECT_EQ(pager->isSelectOriginalPhoto(), !c.originOnly) << "originals only: the tap changes nothing";
        // Dismissed before the next case, so each show presents a fresh picker.
        window->rootViewController()->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

// A pager pushed without models takes the picker's selection in the order it was added. Page 2 is
// added before page 0, so the pages come out as 2 then 0.
TEST_F(PreviewPagerTest, NoModelsPreviewTheSelectionInItsOrder)
{
    seed();
    auto pages = models();
    picker = nullptr;
    auto shownPicker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4, nullptr, false);
    shownPicker->addSelectedModel(pages[2]);
    shownPicker->addSelectedModel(pages[0]);
    window->rootViewController()->presentViewControllerAnimatedCompletion(shownPicker, false, nullptr);
    settle();
    auto pager = objc::make<QNPKPhotoPreviewController>();
    // No setModels and no index: the pager's models come only from the picker it is pushed onto.
    shownPicker->pushViewControllerAnimated(pager, false);
    settle();
    ASSERT_EQ(pager->models().size(), 2u);
    EXPECT_EQ(pager->models()[0], pages[2]);
    EXPECT_EQ(pager->models()[1], pages[0]);
}

}

namespace previewpagertest {

// Each row sets the item type, the selection, numbering, the option, a minimum width and the
// notch. The row then checks which buttons show, the done title and frame, and the bar geometry.
// The done button is 60 points wide, or 80 with a count. Its x is the width minus its width minus
// 12: with a 375-point view and one photo selected, 375 − 80 − 12 = 283.
TEST_F(PreviewPagerTest, TheBarsFollowTheItemTheSelectionAndTheSettings)
{
    seed();
    enum class Option { none, compressedOnly, editable };
    struct Row {
        char const* what;
        QNPKAssetMediaType type;
        bool selected;
        bool numbered;
        Option option;
        bool tooSmall;
        bool notch;
        bool edit;
        bool full;
        bool select;
        char const* number;
        bool done;
    } const rows[] = {
        { "a photo without an option", QNPKAssetMediaTypePhoto, false, false, Option::none, false, false, false, false, true, nullptr, true },
        { "a selected photo, numbered", QNPKAssetMediaTypePhoto, true, true, Option::editable, false, false, true, true, true, "1", true },
        { "a selected photo, numbers off", QNPKAssetMediaTypePhoto, true, false, Option::editable, false, false, true, true, true, nullptr, true },
        { "a video", QNPKAssetMediaTypeVideo, false, false, Option::editable, false, false, false, false, true, nullptr, true },
        { "a GIF is not edited", QNPKAssetMediaTypeGif, false, false, Option::editable, false, false, false, true, true, nullptr, true },
        { "compressed only", QNPKAssetMediaTypePhoto, false, false, Option::compressedOnly, false, false, true, false, true, nullptr, true },
        { "too small to select", QNPKAssetMediaTypePhoto, true, true, Option::editable, true, false, true, false, false, nullptr, false },
        { "a notched phone", QNPKAssetMediaTypePhoto, true, false, Option::editable, false, true, true, true, true, nullptr, true },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        // The notch flag is set before show lays out the bars, and reset at the end of the row so
        // later rows and tests see the default.
        JTDeviceOSInfo::setIsIPhoneX(row.notch);
        Ref<TGGalleryOption> option;
        if (row.option != Option::none) {
            option = objc::make<TGGalleryOption>();
            // Every option row is editable. Only the compress mode differs, and compressed only is
            // what hides the full-image button.
            option->setEditable(true);
            option->setCompressMode(row.option == Option::compressedOnly ? TGCompressMode::compressedOnly : TGCompressMode::userChooses);
        }
        auto* manager = QNPKImageManager::manager().get();
        manager->setOption(option);
        auto pages = models();
        // Replaces page 0 with a model of the row's type on the same asset, so only the type
        // differs from the plain photo.
        pages[0] = QNPKAssetModel::modelWithAssetType(pages[0]->asset(), row.type);
        auto pager = show(pages);
        picker->setShowSelectedIndex(row.numbered);
        // The width limit is set after show and takes effect on the refresh below. A limit of 100
        // exceeds the 16-point photo, which hides select, done and the full-image button, though
        // the photo stays selected.
        manager->setMinPhotoWidthSelectable(row.tooSmall ? 100 : 0);
        if (row.selected) {
            // Both the picker's list and the model's flag are set, as a select would set them,
            // before the refresh reads them.
            picker->addSelectedModel(pages[0]);
            pages[0]->setIsSelected(true);
        }
        pager->refreshNaviBarAndBottomBarState();

        EXPECT_EQ(!pager->editButton()->isHidden(), row.edit);
        EXPECT_EQ(!pager->originalPhotoButton()->isHidden(), row.full);
        EXPECT_EQ(!pager->selectButton()->isHidden(), row.select);
        EXPECT_EQ(pager->selectButton()->isSelected(), row.selected);
        EXPECT_EQ(!pager->indexLabel()->isHidden(), row.number != nullptr);
        if (row.number)
            EXPECT_EQ(pager->indexLabel()->text(), row.number);
        EXPECT_EQ(!pager->doneButton()->isHidden(), row.done);

        CGFloat const w = pager->view()->bounds().size.width;
        CGFloat const width = row.selected ? 80 : 60;
        std::string const title = qnpkLocalizedStringForKey("Done") + (row.selected ? "(1)" : "");
        EXPECT_EQ(pager->doneButton()->titleForState(UIControlStateNormal), title);
        EXPECT_EQ(pager->doneButton()->frame().size, (CGSize { width, 34 }));
        EXPECT_EQ(pager->doneButton()->frame().origin.x, w - width - 12);
        EXPECT_EQ(pager->doneButton()->center().y, pager->editButton()->center().y) << "centred on the edit button";
        // The done button is centred 25 points down the toolbar, the middle of a 50-point bar. The
        // same holds on a notched phone, where the extra 34 points of an 84-point bar sit below
        // it.
        EXPECT_EQ(pager->doneButton()->center().y, 25);
        EXPECT_EQ(pager->toolBar()->frame().size.height, row.notch ? 84 : 50);
        EXPECT_EQ(pager->toolBar()->frame().origin.y, pager->view()->bounds().size.height - (row.notch ? 84 : 50));
        EXPECT_EQ(pager->naviBar()->frame().size.height, QNPKCommonTools::pk_statusBarHeight() + picker->navigationBar()->frame().size.height);
        // The select button sits 56 points from the right edge and 48 points above the navigation
        // bar's bottom. The bar's height is the status bar plus the picker's navigation bar.
        EXPECT_EQ(pager->selectButton()->frame().origin, (CGPoint { w - 56, pager->naviBar()->frame().size.height - 48 }));
        closePicker();
        // Cleared only after closing, so the next row's show and refresh start with no limit.
        manager->setMinPhotoWidthSelectable(0);
        JTDeviceOSInfo::reset();
    }
}

// A video gets the video page only when multiple videos are allowed, and a GIF gets the GIF page
// only when GIFs are allowed. Every other case, and any photo, gets the photo page.
TEST_F(PreviewPagerTest, EachItemGetsItsPageAndAVideoShownAsAPhotoWarnsWhenSelected)
{
    seed();
    struct Row {
        char const* what;
        QNPKAssetMediaType type;
        bool multipleVideos;
        bool gifs;
        objc::Class* page;
    };
    Row const rows[] = {
        { "a video with multiple videos", QNPKAssetMediaTypeVideo, true, false, QNPKVideoPreviewCell::staticClass() },
        { "a video without", QNPKAssetMediaTypeVideo, false, true, QNPKPhotoPreviewCell::staticClass() },
        { "a GIF with GIFs", QNPKAssetMediaTypeGif, false, true, QNPKGifPreviewCell::staticClass() },
        { "a GIF without", QNPKAssetMediaTypeGif, true, false, QNPKPhotoPreviewCell::staticClass() },
        { "a photo", QNPKAssetMediaTypePhoto, true, true, QNPKPhotoPreviewCell::staticClass() },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        auto pages = models();
        pages[1] = QNPKAssetModel::modelWithAssetType(pages[1]->asset(), row.type);
        auto pager = show(pages);
        picker->setAllowPickingMultipleVideo(row.multipleVideos);
        picker->setAllowPickingGif(row.gifs);
        // The flags change after show has built the pages, so the collection is reloaded before
        // page 1 is read.
        pager->collectionView()->reloadData();
        showPage(pager, 1);
        auto page = shownPage(pager);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->isa(), row.page) << page->className();
        closePicker();
    }

    // Selected, the video shown as a photo warns and stays selected.
    auto pages = models();
    pages[1] = QNPKAssetModel::modelWithAssetType(pages[1]->asset(), QNPKAssetMediaTypeVideo);
    auto pager = show(pages);
    // With multiple videos off, page 1's video is shown as a photo. Selecting it raises the
    // warning below.
    picker->setAllowPickingMultipleVideo(false);
    showPage(pager, 1);
    pager->select(pager->selectButton());
    // Settles so the alert's presentation completes before the presented controller is read.
    settle();
    auto alert = ref_cast<UIAlertController>(picker->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), qnpkLocalizedStringForKey("Select the video when in multi state, we will handle the video as a photo"));
    // The warning does not undo the select. The video stays selected and is the only model in the
    // selection.
    EXPECT_TRUE(pages[1]->isSelected());
    ASSERT_EQ(picker->selectedModels().size(), 1u);
    EXPECT_EQ(picker->selectedModels().front(), pages[1]);
}

// Turns the window to landscape on page 2. The pager takes the new width, and the offset is
// recomputed as 2 × (w + 20), so the same page stays in view at the new page width.
TEST_F(PreviewPagerTest, ARotationKeepsThePage)
{
    seed();
    auto pager = show(models());
    showPage(pager, 2);
    ASSERT_EQ(pager->currentIndex(), 2);
    CGRect const portrait = window->frame();
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeLeft);
    // Swaps the width and height, so the new width must equal the portrait height.
    window->setFrame({ portrait.origin, { portrait.size.height, portrait.size.width } });
    window->layoutIfNeeded();
    pager->view()->layoutIfNeeded();
    CGFloat const w = pager->view()->bounds().size.width;
    ASSERT_EQ(w, portrait.size.height) << "the pager turned with the window";
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 2 * (w + 20));
    EXPECT_EQ(pager->currentIndex(), 2);
    auto page = shownPage(pager);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frame().size.width, w + 20);
}

// The configuration hook fires once, when the bars are built, and the layout hook fires after
// every layout pass. Both receive the same eleven views in the same order. The full-image label,
// badge and badge label are null in the expected list.
TEST_F(PreviewPagerTest, ThePickersHooksGetThePagersViews)
{
    seed();
    // Built directly instead of through show, so both hooks are set before the pager is pushed.
    picker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4, nullptr, false);
    std::vector<std::vector<NSObject*>> configured;
    int laidOut = 0;
    std::vector<NSObject*> lastLaidOut;
    picker->photoPreviewPageUIConfigBlock = [&](auto collection, auto naviBar, auto back, auto select, auto index, auto toolBar, auto full,
                                                auto fullLabel, auto done, auto badge, auto badgeLabel) {
        configured.push_back({ collection.get(), naviBar.get(), back.get(), select.get(), index.get(), toolBar.get(), full.get(), fullLabel.get(),
            done.get(), badge.get(), badgeLabel.get() });
    };
    picker->photoPreviewPageDidLayoutSubviewsBlock = [&](auto collection, auto naviBar, auto back, auto select, auto index, auto toolBar,
                                                         auto full, auto fullLabel, auto done, auto badge, auto badgeLabel) {
        ++laidOut;
        lastLaidOut = { collection.get(), naviBar.get(), back.get(), select.get(), index.get(), toolBar.get(), full.get(), fullLabel.get(),
            done.get(), badge.get(), badgeLabel.get() };
    };
    window->rootViewController()->presentViewControllerAnimatedCompletion(picker, false, nullptr);
    settle();
    auto pager = objc::make<QNPKPhotoPreviewController>();
    pager->setModels(models());
    picker->pushViewControllerAnimated(pager, false);
    settle();
    pager->view()->layoutIfNeeded();
    std::vector<NSObject*> const views { pager->collectionView().get(), pager->naviBar().get(), pager->backButton().get(),
        pager->selectButton().get(), pager->indexLabel().get(), pager->toolBar().get(), pager->originalPhotoButton().get(), nullptr,
        pager->doneButton().get(), nullptr, nullptr };
    ASSERT_EQ(configured.size(), 1u) << "once, when the bars are built";
    EXPECT_EQ(configured.front(), views);
    EXPECT_GE(laidOut, 1);
    EXPECT_EQ(lastLaidOut, views);
    int const before = laidOut;
    // Forces one more layout pass, which must call the layout hook exactly once.
    pager->view()->setNeedsLayout();
    pager->view()->layoutIfNeeded();
    EXPECT_EQ(laidOut, before + 1) << "after every layout pass";
}

}

namespace previewpagertest {

// p1's downloads fail, so rows marked as having no image use page 1 and the rest use page 2. Edit
// opens the editor only on a photo with an image. Done opens the crop editor when a crop size is
// set on a photo. Done calls the block only when no editor could be involved: a video, or no crop.
TEST_F(PreviewPagerTest, EditAndDoneOpenTheirEditorOnlyOnAPhotoWithAnImage)
{
    enum class Action { edit, done };
    enum class Opens { nothing, editor, cropEditor };
    struct Row {
        char const* what;
        Action action;
        QNPKAssetMediaType type;
        bool crop;
        bool editedBefore;
        bool noImage;
        Opens opens;
        int doneBlocks;
    } const rows[] = {
        { "edit on a photo", Action::edit, QNPKAssetMediaTypePhoto, false, false, false, Opens::editor, 0 },
        { "edit on a photo edited before", Action::edit, QNPKAssetMediaTypePhoto, false, true, false, Opens::editor, 0 },
        { "edit on a video", Action::edit, QNPKAssetMediaTypeVideo, false, false, false, Opens::nothing, 0 },
        { "edit on a GIF", Action::edit, QNPKAssetMediaTypeGif, false, false, false, Opens::nothing, 0 },
        { "edit on a photo whose data is no image", Action::edit, QNPKAssetMediaTypePhoto, false, false, true, Opens::nothing, 0 },
        { "done with a crop on a photo", Action::done, QNPKAssetMediaTypePhoto, true, false, false, Opens::cropEditor, 0 },
        { "done with a crop on a photo edited before", Action::done, QNPKAssetMediaTypePhoto, true, true, false, Opens::cropEditor, 0 },
        { "done with a crop on a photo whose data is no image", Action::done, QNPKAssetMediaTypePhoto, true, false, true, Opens::nothing, 0 },
        { "done with a crop on a video", Action::done, QNPKAssetMediaTypeVideo, true, false, false, Opens::nothing, 1 },
        { "done without a crop", Action::done, QNPKAssetMediaTypePhoto, false, false, false, Opens::nothing, 1 },
    };
    // p1's downloads from the cloud library all fail: its data is no image.
    seed(R"({"assets": {"p1.jpg": {"cloud": {"progress": [0.5], "every": 0.25, "fails": 99}}}})");
    auto* manager = QNPKImageManager::manager().get();
    auto* application = UIApplication::sharedApplication().get();
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        auto option = objc::make<TGGalleryOption>();
        option->setEditable(true);
        if (row.crop) {
            option->setCropWidth(300);
            option->setCropHeight(200);
        }
        manager->setOption(option);
        // Cleared in each row, so the crop check below sees only the image this row's done stored.
        manager->setOriginalEditImage(nullptr);
        auto pages = models();
        long const index = row.noImage ? 1 : 2;
        pages[index] = QNPKAssetModel::modelWithAssetType(pages[index]->asset(), row.type);
        auto const edited = solid(40, 30);
        // A 40 by 30 edit, unlike the 16 by 16 asset, makes it clear which picture the editor was
        // handed.
        if (row.editedBefore)
            pages[index]->setEditedImage(edited);
        auto pager = show(pages, 9, nullptr, index);
        int doneBlocks = 0;
        pager->doneButtonClickBlock = [&](bool) { ++doneBlocks; };
        // Shown before the action, so a hidden status bar afterwards comes from opening the
        // editor.
        application->setStatusBarHidden(false);
        if (row.action == Action::edit)
            pager->editPhotoButtonClick();
        else
            pager->doneButtonClick();
        settle();
        // One second of main-loop time lets timed work run, including page 1's failing downloads,
        // before the top controller is read.
        dispatch::MainLoop::main().advance(1);
        settle();

        EXPECT_EQ(doneBlocks, row.doneBlocks);
        auto top = picker->topViewController();
        if (row.opens == Opens::nothing) {
            // Nothing opened: the pager is still on top, and the editor checks are skipped.
            EXPECT_EQ(top, Ref<UIViewController>(pager)) << std::string(top->className());
            continue;
        }
        auto editor = ref_cast<photoeditor::PEPhotoEditController>(top);
        ASSERT_TRUE(editor) << std::string(top->className());
        EXPECT_EQ(editor->isa(), row.opens == Opens::editor ? QNPhotoEditingController::staticClass() : QNPhotoSizeEditController::staticClass());
        // The two editors are told apart by their class and by the operation type each one
        // reports.
        EXPECT_EQ(editor->operationType(), row.opens == Opens::editor ? 45u : 32u);
        EXPECT_EQ(editor->editDelegate(), Ref<NSObject>(pager));
        ASSERT_TRUE(editor->editImage());
        if (row.editedBefore)
            EXPECT_EQ(editor->editImage(), edited);
        else
            EXPECT_EQ(editor->editImage()->size(), (CGSize { 16, 16 })) << "the asset's whole picture";
        if (row.opens == Opens::editor) {
            EXPECT_EQ(editor->navigationHeight(), pager->naviBar()->frame().size.height);
        } else {
            EXPECT_EQ(ref_cast<QNPhotoSizeEditController>(editor)->option(), Ref<TGBaseOption>(option));
            // The crop editor gets the same image the manager keeps as the original to edit, so a
            // reset returns to it.
            EXPECT_EQ(manager->originalEditImage(), editor->editImage()) << "what the crop's reset returns to";
        }
        EXPECT_TRUE(application->isStatusBarHidden());
        closePicker();
    }
}

// A finish with changes, and the editor's own OK, keep the edit, tell the edit block at once and
// pop after half a second. A finish without a record or a preview selects the photo instead.
// Cancelling does neither. Every end except the two that keep an edit pops on the next turn.
TEST_F(PreviewPagerTest, TheEditorsEndsKeepTheEditOrSelectThePhotoAndPop)
{
    enum class End { changed, theEditorsOK, noRecord, noPreview, cancelled };
    struct Row {
        char const* what;
        End end;
        bool keepsAnEdit;
        bool selects;
        double popsAfter;
    } const rows[] = {
        { "finished with changes", End::changed, true, false, 0.5 },
        { "the editor's own OK", End::theEditorsOK, true, false, 0.5 },
        { "finished without a record", End::noRecord, false, true, 0 },
        { "finished with nothing changed", End::noPreview, false, true, 0 },
        { "cancelled", End::cancelled, false, false, 0 },
    };
    seed();
    auto option = objc::make<TGGalleryOption>();
    option->setEditable(true);
    QNPKImageManager::manager()->setOption(option);
    auto& loop = dispatch::MainLoop::main();
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        auto pages = models();
        auto pager = show(pages, 9, nullptr, 1);
        std::vector<std::pair<Ref<QNPKAssetModel>, long>> edits;
        // Records each model and index given to the edit block. Only ends that keep an edit add
        // one, before any pop.
        pager->editPhotoImageBlock = [&](Ref<QNPKAssetModel> model, long index) { edits.emplace_back(model, index); };
        pager->editPhotoButtonClick();
        settle();
        auto editor = ref_cast<photoeditor::PEPhotoEditController>(picker->topViewController());
        ASSERT_TRUE(editor);
        auto const preview = solid(40, 30);
        switch (row.end) {
        case End::changed:
            // A record with a 40 by 30 preview counts as a change. The page should then show that
            // preview.
            pager->photoEditControllerDidFinish(*editor, photoeditor::PEEditRecord::recordWithEditImage(editor->editImage(), preview, {}, nullptr));
            break;
        case End::theEditorsOK:
            editor->finish();
            break;
        case End::noRecord:
            pager->photoEditControllerDidFinish(*editor, nullptr);
            break;
        case End::noPreview:
            // A record without a preview is handled like no record: nothing kept, the photo
            // selected.
            pager->photoEditControllerDidFinish(*editor, photoeditor::PEEditRecord::recordWithEditImage(editor->editImage(), nullptr, {}, nullptr));
            break;
        case End::cancelled:
            editor->cancel();
            break;
        }
        EXPECT_EQ(edits.size(), row.keepsAnEdit ? 1u : 0u) << "told at once";
        if (row.keepsAnEdit) {
            EXPECT_EQ(edits.front().first, pages[1]);
            EXPECT_EQ(edits.front().second, 1);
        }
        // Every end leaves the editor on top until the main loop turns.
        EXPECT_EQ(picker->topViewController(), Ref<UIViewController>(editor)) << "nothing pops before the next turn";
        loop.runUntilIdle();
        if (row.popsAfter > 0) {
            EXPECT_EQ(picker->topViewController(), Ref<UIViewController>(editor)) << "the pop waits";
            // Stops 0.01 before the half second, where the editor must still be on top, then steps
            // 0.02 past it.
            loop.advance(row.popsAfter - 0.01);
            EXPECT_EQ(picker->topViewController(), Ref<UIViewController>(editor));
            loop.advance(0.02);
        }
        EXPECT_EQ(picker->topViewController(), Ref<UIViewController>(pager));
        settle();
        EXPECT_EQ(pages[1]->editedImage() != nullptr, row.keepsAnEdit);
        if (row.end == End::changed) {
            EXPECT_EQ(pages[1]->editedImage(), preview);
            auto page = ref_cast<QNPKPhotoPreviewCell>(shownPage(pager));
            ASSERT_TRUE(page);
            auto view = page->previewView();
            EXPECT_EQ(view->imageView()->image(), preview) << "the page shows the edit";
            CGFloat const width = view->scrollView()->bounds().size.width;
            // The container's height follows the edit's 30:40 shape at the scroll view's width. A
            // 375-point width gives 281.25, checked to within half a point.
            EXPECT_NEAR(view->imageContainerView()->frame().size.height, width * 30 / 40, 0.5) << "sized to the edit";
        }
        EXPECT_EQ(pages[1]->isSelected(), row.selects);
        // A select adds exactly this one photo. Every other end leaves the selection empty.
        EXPECT_EQ(picker->selectedModels().size(), row.selects ? 1u : 0u);
        closePicker();
    }
}

}
