// The photo preview pager: its geometry and the page under each offset, the bars' toggle, the
// selection at the maximum and its numbers, done with nothing selected and the wait for a cloud
// download, and a preview of the current selection.

#include "media/capture/gallery/tg_gallery_option.h"
#include "media/capture/picker/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_preview_controller.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/device_permissions.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace previewpagertest {

using namespace media;
using namespace uikit;

class OverMaximum : public NSObject {
    OBJC_CLASS(OverMaximum, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<OverMaximum>& b)
    {
        b.method("pk_imagePickerControllerPickOverMaxCount:", &OverMaximum::over);
    }
    void over(Ref<QNPKImagePickerController>) { ++count; }
    int count { 0 };
};

OBJC_DEFINE_CLASS(OverMaximum)

class PreviewPagerTest : public testsupport::FreshProcessFixture {
protected:
    PreviewPagerTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
        objc::registerClass<OverMaximum>();
        foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, foundation::PermissionStatus::authorized);
        window->setRootViewController(objc::make<UIViewController>());
        window->makeKeyAndVisible();
    }

    void seed(std::string const& library = "{}")
    {
        for (int i = 0; i < 4; ++i)
            std::ofstream(device.path() / ("p" + std::to_string(i) + ".jpg"), std::ios::binary) << testpictures::jpegOf(testpictures::quadrants(16, 16));
        std::ofstream(device.path() / "library.json") << library;
        photos::PhotoLibraryStore::shared().seed(device.path());
    }

    std::vector<Ref<QNPKAssetModel>> models()
    {
        std::vector<Ref<QNPKAssetModel>> made;
        for (auto const& asset : photos::PhotoLibraryStore::shared().assets())
            made.push_back(QNPKAssetModel::modelWithAssetType(asset, QNPKAssetMediaTypePhoto));
        return made;
    }

    Ref<QNPKPhotoPreviewController> show(std::vector<Ref<QNPKAssetModel>> pages, long max = 9, Ref<NSObject> delegate = nullptr, long index = 0)
    {
        picker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(max, 4, delegate, false);
        picker->setShowSelectBtn(true);
        window->rootViewController()->presentViewControllerAnimatedCompletion(picker, false, nullptr);
        settle();
        auto pager = objc::make<QNPKPhotoPreviewController>();
        pager->setModels(std::move(pages));
        pager->setCurrentIndex(index);
        picker->pushViewControllerAnimated(pager, false);
        settle();
        pager->view()->layoutIfNeeded();
        settle();
        return pager;
    }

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
    Ref<QNPKImagePickerController> picker;
};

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
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, "photoPreviewCollectionViewDidScroll", nullptr, [&](auto const&) { ++heard; });
    for (auto const& c : cases) {
        collection->setContentOffset({ c.offset, 0 });
        EXPECT_EQ(pager->currentIndex(), c.index) << "offset " << c.offset;
    }
    EXPECT_GE(heard, 6) << "every scroll is told";
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);

    pager->didTapPreviewCell();
    EXPECT_TRUE(pager->naviBar()->isHidden());
    EXPECT_TRUE(pager->toolBar()->isHidden());
    pager->didTapPreviewCell();
    EXPECT_FALSE(pager->naviBar()->isHidden());
}

TEST_F(PreviewPagerTest, TheMaximumChangesNothingAndNumbersFollowTheSelectionOrder)
{
    seed();
    auto pages = models();
    auto over = objc::make<OverMaximum>();
    auto pager = show(pages, 2, over);
    picker->setShowSelectedIndex(true);

    pager->collectionView()->setContentOffset({ 0, 0 });
    pager->select(pager->selectButton());
    pager->collectionView()->setContentOffset({ pager->collectionView()->frame().size.width, 0 });
    pager->select(pager->selectButton());
    EXPECT_EQ(pager->indexLabel()->text(), "2") << "selected second";
    EXPECT_FALSE(pager->indexLabel()->isHidden());
    EXPECT_EQ(pager->doneButton()->frame().size.width, 80) << "with a count in the title";

    pager->collectionView()->setContentOffset({ 2 * pager->collectionView()->frame().size.width, 0 });
    pager->select(pager->selectButton());
    EXPECT_EQ(over->count, 1);
    EXPECT_EQ(picker->selectedModels().size(), 2u) << "nothing changes at the maximum";
    EXPECT_FALSE(pages[2]->isSelected());

    pager->collectionView()->setContentOffset({ 0, 0 });
    pager->select(pager->selectButton());
    pager->collectionView()->setContentOffset({ pager->collectionView()->frame().size.width, 0 });
    pager->refreshNaviBarAndBottomBarState();
    EXPECT_EQ(pager->indexLabel()->text(), "1") << "after the first was deselected";
}

TEST_F(PreviewPagerTest, DoneWithNothingSelectedAddsTheViewedPhoto)
{
    seed();
    auto pager = show(models());
    std::vector<bool> done;
    pager->doneButtonClickBlock = [&](bool original) { done.push_back(original); };
    pager->collectionView()->setContentOffset({ pager->collectionView()->frame().size.width, 0 });
    pager->doneButtonClick();
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(picker->selectedModels().size(), 1u) << "nothing selected: the photo being viewed";
    EXPECT_EQ(picker->selectedModels().front(), pager->models()[1]);
}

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
    ASSERT_DOUBLE_EQ(pager->progress(), 0.5);
    pager->doneButtonClick();
    EXPECT_TRUE(pager->alertView()) << "the cloud alert";
    EXPECT_EQ(done, 0);
    loop.advance(2);
    settle();
    EXPECT_FALSE(pager->alertView());
    EXPECT_EQ(done, 1) << "finished by itself, once";
}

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
        QNPKImageManager::manager()->setOption(option);
        QNPKImageManager::manager()->setOriginImageOnly(c.originOnly);
        auto pager = show(models());
        EXPECT_EQ(!pager->editButton()->isHidden(), c.editShown);
        EXPECT_EQ(!pager->originalPhotoButton()->isHidden(), c.fullShown);
        EXPECT_DOUBLE_EQ(pager->originalPhotoButton()->alpha(), c.originOnly ? 0.4 : 1);
        pager->originalPhotoButtonClick();
        EXPECT_EQ(pager->isSelectOriginalPhoto(), !c.originOnly) << "originals only: the tap changes nothing";
        window->rootViewController()->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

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
    shownPicker->pushViewControllerAnimated(pager, false);
    settle();
    ASSERT_EQ(pager->models().size(), 2u);
    EXPECT_EQ(pager->models()[0], pages[2]);
    EXPECT_EQ(pager->models()[1], pages[0]);
}

}
