// The picker's navigation controller and its album list: the settings' rules and clamps, the
// selection, the permission screen and its poll, the HUD, alerts, cancel, and the album rows.

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/qnpk_album_cell.h"
#include "media/capture/picker/qnpk_album_picker_controller.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace media;
using namespace uikit;
using foundation::PermissionStatus;

// Opens the file in binary mode so JPEG bytes are written unchanged, replacing any file at the
// path.
void writeBytes(std::filesystem::path const& path, std::string const& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A delegate object that records whether the picker was still being presented when the cancel
// callback reached it.
class CancelListener : public NSObject {
    OBJC_CLASS(CancelListener, NSObject)
public:
    // Binds the selector pk_imagePickerControllerDidCancel: to cancelled, so a call through the
    // runtime by that selector name reaches this method.
    static void defineMethods(objc::ClassBuilder<CancelListener>& b)
    {
        b.method("pk_imagePickerControllerDidCancel:", &CancelListener::cancelled);
    }
    void cancelled(Ref<QNPKImagePickerController> picker)
    {
        // A non-null presentingViewController means the picker was still on screen when it
        // reported the cancel.
        heard.push_back(picker && picker->presentingViewController() ? "cancel while shown" : "cancel after dismissal");
    }
    std::vector<std::string> heard;
};

OBJC_DEFINE_CLASS(CancelListener)

class PickerControllerTest : public testsupport::FreshProcessFixture {
protected:
    // The window gets a plain root controller and is made key and visible. The pickers are
    // presented from that root, and the HUD is expected to attach to this key window.
    PickerControllerTest()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        registerPickerClasses();
        window->setRootViewController(objc::make<UIViewController>());
        window->makeKeyAndVisible();
    }
    // Puts back the main bundle path saved when the fixture was built, since the permission test
    // points it at a bundle of its own.
    ~PickerControllerTest() override { foundation::NSBundle::setMainBundlePath(m_previousMainBundle); }

    // Twelve photos in "Trips", one more only in the camera roll.
    void seed(std::string albums = R"([{"title": "Trips", "assets": ["p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg",
        "p6.jpg", "p7.jpg", "p8.jpg", "p9.jpg", "p10.jpg", "p11.jpg"]}])")
    {
        // Each picture is a 16 x 16 JPEG of quadrants. The albums text becomes the library's
        // "albums" value, and the store is seeded only after every file exists.
        for (int i = 0; i < 13; ++i)
            writeBytes(device.path() / ("p" + std::to_string(i) + ".jpg"), testpictures::jpegOf(testpictures::quadrants(16, 16)));
        writeBytes(device.path() / "library.json", R"({"albums": )" + albums + "}");
        photos::PhotoLibraryStore::shared().seed(device.path());
    }

    // The picker gets four columns and the push flag off, so after the album list no photo grid is
    // pushed.
    Ref<QNPKImagePickerController> picker(long count = 9, Ref<NSObject> delegate = nullptr)
    {
        return objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(count, 4, delegate,
            false);
    }

    // The picker is presented without animation, then settled so its first appearance and library
    // queries complete.
    void present(Ref<QNPKImagePickerController> const& shown)
    {
        window->rootViewController()->presentViewControllerAnimatedCompletion(shown, false, nullptr);
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            dispatch::drainGlobalQueues();
            dispatch::MainLoop::main().runUntilIdle();
        }
    }

    // The first controller on the picker's navigation stack is the album list.
    static Ref<QNPKAlbumPickerController> albums(QNPKImagePickerController& shown)
    {
        return ref_cast<QNPKAlbumPickerController>(shown.viewControllers().front());
    }

    // A linear search by album name. It returns the first match, or nullptr when no album has that
    // name.
    static Ref<QNPKAlbumModel> album(QNPKAlbumPickerController& list, std::string const& name)
    {
        for (auto const& each : list.albumArr())
            if (each->name() == name)
                return each;
        return nullptr;
    }

    // Sets the photos permission directly, with no prompt. The permission tests use setAsk
    // instead, to leave a prompt waiting for an answer.
    static void allow(PermissionStatus status) { foundation::DevicePermissions::shared().set(foundation::kPhotosPermission, status); }

    // Captured when the fixture is built, before any test changes the main bundle.
    std::filesystem::path m_previousMainBundle { foundation::NSBundle::mainBundle()->bundlePath() };
    foundation::TemporarySandbox sandbox;
    testsupport::ScratchFolder device;
    Ref<UIWindow> window { objc::make<UIWindow>(UIScreen::mainScreen()->bounds()) };
};

TEST_F(PickerControllerTest, SettingsFollowTheirRulesAndClamps)
{
    allow(PermissionStatus::authorized);
    seed();
    // A maximum count of 1 is the case where the select button may be switched off.
    auto shown = picker(1);
    EXPECT_TRUE(shown->showSelectBtn()) << "a count of 1 turns the select button on";
    shown->setShowSelectBtn(false);
    EXPECT_FALSE(shown->showSelectBtn()) << "with 1 it may be turned off";
    shown->setMaxImagesCount(3);
    shown->setShowSelectBtn(false);
    EXPECT_TRUE(shown->showSelectBtn()) << "with 3 it stays on";
    // A count of 0 or below given at creation becomes 9.
    EXPECT_EQ(picker(0)->maxImagesCount(), 9) << "a count below 1 at creation";
    EXPECT_EQ(picker(-4)->maxImagesCount(), 9);

    struct Case {
        char const* what;
        std::function<double()> set;
        double expected;
    } const cases[] = {
        { "columns 1", [&] { shown->setColumnNumber(1); return double(shown->columnNumber()); }, 2 },
        { "columns 7", [&] { shown->setColumnNumber(7); return double(shown->columnNumber()); }, 6 },
        { "columns 4", [&] { shown->setColumnNumber(4); return double(shown->columnNumber()); }, 4 },
        { "the manager's columns", [&] { return double(QNPKImageManager::manager()->columnNumber()); }, 4 },
        { "the album list's columns", [&] { return double(albums(*shown)->columnNumber()); }, 4 },
        { "timeout 0", [&] { shown->setTimeout(0); return double(shown->timeout()); }, 5 },
        { "timeout 100", [&] { shown->setTimeout(100); return double(shown->timeout()); }, 60 },
        { "timeout 60", [&] { shown->setTimeout(60); return double(shown->timeout()); }, 60 },
        { "preview 300", [&] { shown->setPhotoPreviewMaxWidth(300); return shown->photoPreviewMaxWidth(); }, 500 },
        { "preview 1000", [&] { shown->setPhotoPreviewMaxWidth(1000); return shown->photoPreviewMaxWidth(); }, 800 },
        { "the manager's preview width", [&] { return QNPKImageManager::manager()->photoPreviewMaxWidth(); }, 800 },
    };
    // The cases run in array order and share the same picker. So the manager's columns read the 4
    // set just before, and the manager's preview width reads 1000 clamped to 800.
    for (auto const& c : cases)
        EXPECT_EQ(c.set(), c.expected) << c.what;

    EXPECT_EQ(shown->doneBtnTitleStr(), "Done") << "no gallery option";
    auto option = objc::make<TGGalleryOption>();
    option->setConfirmText(std::string());
    // The option goes on the shared manager, and fresh pickers are made after each change to read
    // the done-button title.
    QNPKImageManager::manager()->setOption(option);
    EXPECT_EQ(picker()->doneBtnTitleStr(), "Done") << "an empty confirm text";
    option->setConfirmText(std::string("Send 3"));
    EXPECT_EQ(picker()->doneBtnTitleStr(), "Send 3");
    EXPECT_EQ(shown->statusBarStyle(), 1);
    EXPECT_TRUE(shown->photoNumberIconImage());
    // The photo number icon is expected at 48 x 48 points.
    EXPECT_EQ(shown->photoNumberIconImage()->size(), (CGSize { 48, 48 }));
}

TEST_F(PickerControllerTest, TheSelectionKeepsModelsAndIdentifiersInStep)
{
    allow(PermissionStatus::authorized);
    seed();
    auto shown = picker();
    auto const& assets = photos::PhotoLibraryStore::shared().assets();
    ASSERT_GE(assets.size(), 3u);
    // Assets are given in reverse library order to show the models keep the order of the call, not
    // of the library.
    shown->setSelectedAssets(foundation::NSArray::create({ assets[1], assets[0] }));
    ASSERT_EQ(shown->selectedModels().size(), 2u);
    EXPECT_EQ(shown->selectedModels()[0]->asset(), assets[1]) << "in the same order";
    EXPECT_TRUE(shown->selectedModels()[0]->isSelected());
    EXPECT_EQ(shown->selectedAssetIds(), (std::vector<std::string> { assets[1]->localIdentifier(), assets[0]->localIdentifier() }));
    shown->setSelectedAssets(foundation::NSArray::create({ assets[2] }));
    EXPECT_EQ(shown->selectedAssetIds(), (std::vector<std::string> { assets[2]->localIdentifier() })) << "a second call replaces both";
    EXPECT_EQ(shown->selectedModels().size(), 1u);

    // The selection now holds only assets[2], so a fresh model of assets[0] matches nothing and
    // the selection stays the same.
    shown->removeSelectedModel(QNPKAssetModel::modelWithAssetType(assets[0], 0));
    EXPECT_EQ(shown->selectedModels().size(), 1u) << "removing what is not selected changes nothing";
    // Removing the one selected model empties the models and the identifiers together.
    shown->removeSelectedModel(shown->selectedModels()[0]);
    EXPECT_TRUE(shown->selectedModels().empty());
    EXPECT_TRUE(shown->selectedAssetIds().empty());
}

TEST_F(PickerControllerTest, ThePermissionScreenUntilThePromptIsAnswered)
{
    std::filesystem::path const bundle = sandbox.sandbox().home() / "Shell.app";
    std::filesystem::create_directories(bundle / "en.lproj");
    // The display name comes from the main bundle's localized InfoPlist.strings, and the tip text
    // is expected to contain it.
    writeBytes(bundle / "en.lproj" / "InfoPlist.strings", "\"CFBundleDisplayName\" = \"Vexa Demo\";");
    foundation::NSBundle::setMainBundlePath(bundle);
    seed();
    // The photos permission is left at a prompt. The tip screen stays until DevicePermissions
    // answers it below.
    foundation::DevicePermissions::shared().setAsk(foundation::kPhotosPermission, { PermissionStatus::authorized, 0, true });
    auto shown = picker();
    present(shown);
    ASSERT_TRUE(shown->tipLabel());
    EXPECT_NE(shown->tipLabel()->text().find("Vexa Demo"), std::string::npos) << shown->tipLabel()->text();
    // The tip label sits 8 points in from each side of the screen, 120 points down, and is 60
    // points high.
    EXPECT_EQ(shown->tipLabel()->frame(), (CGRect { { 8, 120 }, { UIScreen::mainScreen()->bounds().size.width - 16, 60 } }));
    ASSERT_TRUE(shown->settingBtn());
    EXPECT_EQ(shown->settingBtn()->currentTitle(), "Setting");
    EXPECT_TRUE(shown->isPolling());
    EXPECT_FALSE(albums(*shown)->tableView()) << "no albums without access";

    // The settings button opens the system settings URL, recorded by the application's opened-URL
    // list.
    shown->settingBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs(), (std::vector<std::string> { UIApplicationOpenSettingsURLString }));

    auto& loop = dispatch::MainLoop::main();
    // A second passes with no answer, and the poll keeps the tip up.
    loop.advance(1);
    EXPECT_TRUE(shown->tipLabel()) << "still asked";
    ASSERT_TRUE(foundation::DevicePermissions::shared().answer(foundation::kPhotosPermission, PermissionStatus::authorized));
    // After the answer, 0.2 seconds and a settle are enough for the poll to notice it, remove the
    // tip and button, and reload the list.
    loop.advance(0.2);
    settle();
    EXPECT_FALSE(shown->tipLabel()) << "removed within one poll";
    EXPECT_FALSE(shown->settingBtn());
    EXPECT_FALSE(shown->isPolling());
    ASSERT_TRUE(albums(*shown)->tableView()) << "the album list reloaded";
    EXPECT_EQ(shown->topViewController(), albums(*shown)) << "no grid to push: the album list stays";
}

TEST_F(PickerControllerTest, ADenialLeavesTheScreenAndRunsNoQuery)
{
    seed();
    foundation::DevicePermissions::shared().setAsk(foundation::kPhotosPermission, { PermissionStatus::denied, 0, true });
    auto shown = picker();
    present(shown);
    // A denial is still an answer, so the poll stops. The tip and settings button stay, and no
    // album query runs.
    ASSERT_TRUE(foundation::DevicePermissions::shared().answer(foundation::kPhotosPermission, PermissionStatus::denied));
    dispatch::MainLoop::main().advance(1);
    settle();
    EXPECT_TRUE(shown->tipLabel());
    EXPECT_TRUE(shown->settingBtn());
    EXPECT_FALSE(shown->isPolling()) << "the poll ends once answered";
    EXPECT_TRUE(albums(*shown)->albumArr().empty());
    EXPECT_FALSE(albums(*shown)->tableView());
}

TEST_F(PickerControllerTest, CancelCallsBackBeforeOrAfterTheDismissal)
{
    allow(PermissionStatus::authorized);
    seed();
    // Both settings are run in one test. Each round makes a new listener and picker, so heard and
    // order start empty.
    for (bool autoDismiss : { false, true }) {
        auto listener = objc::make<CancelListener>();
        auto shown = picker(9, listener);
        std::vector<std::string> order;
        shown->imagePickerControllerDidCancelHandle = [&] { order.push_back("block"); };
        shown->setAutoDismiss(autoDismiss);
        present(shown);
        shown->cancelButtonClick();
        settle();
        EXPECT_EQ(listener->heard, (std::vector<std::string> { autoDismiss ? "cancel after dismissal" : "cancel while shown" }));
        EXPECT_EQ(order, (std::vector<std::string> { "block" }));
        EXPECT_EQ(static_cast<bool>(window->rootViewController()->presentedViewController()), !autoDismiss) << autoDismiss;
        // When autoDismiss is on the picker is already gone, and this call leaves the root as it
        // was. The settle lets the next round start from a clean window.
        window->rootViewController()->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
}

TEST_F(PickerControllerTest, TheHUDAndBothKindsOfAlert)
{
    allow(PermissionStatus::authorized);
    seed();
    auto shown = picker();
    present(shown);
    shown->showProgressHUD();
    shown->view()->setNeedsLayout();
    shown->view()->layoutIfNeeded();
    // The layout is forced and viewDidLayoutSubviews is called so the HUD's frames are computed
    // before they are checked.
    shown->viewDidLayoutSubviews();
    ASSERT_TRUE(shown->hudRoot());
    EXPECT_EQ(shown->hudRoot()->superview(), window) << "on the key window";
    CGSize const size = shown->view()->bounds().size;
    // A 120 x 90 box centred in the picker's view: each origin coordinate is half of the view's
    // size less the box's.
    EXPECT_EQ(shown->hudContainer()->frame(), (CGRect { { (size.width - 120) / 2, (size.height - 90) / 2 }, { 120, 90 } }));
    // The indicator is centred across the 120-wide box, (120 − 30) / 2 = 45, and sits 15 points
    // from its top.
    EXPECT_EQ(shown->hudIndicator()->frame(), (CGRect { { 45, 15 }, { 30, 30 } }));
    EXPECT_EQ(shown->hudLabel()->frame(), (CGRect { { 0, 40 }, { 120, 50 } }));
    EXPECT_EQ(shown->hudLabel()->text(), "Processing...");
    EXPECT_TRUE(shown->hudIndicator()->isAnimating());
    // Twenty seconds pass with the HUD up, and nothing takes it down; only hideProgressHUD removes
    // it.
    dispatch::MainLoop::main().advance(20);
    EXPECT_TRUE(shown->hudRoot()->superview()) << "the timeout leaves it up";
    shown->hideProgressHUD();
    EXPECT_FALSE(shown->hudRoot()->superview());
    EXPECT_FALSE(shown->hudIndicator()->isAnimating());

    // showAlertWithTitle returns an alert controller presented by the picker itself, with one OK
    // action.
    auto alert = ref_cast<UIAlertController>(shown->showAlertWithTitle("Pick at most 9"));
    ASSERT_TRUE(alert);
    settle();
    EXPECT_EQ(shown->presentedViewController(), alert);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    shown->hideAlertView(alert);
    settle();
    EXPECT_FALSE(shown->presentedViewController());

    // hideAlertView also takes the older UIAlertView and dismisses it from the visible alerts.
    auto legacy = objc::make<UIAlertView>()->initWithTitle("Old", "", nullptr, std::string("OK"), {});
    legacy->show();
    settle();
    EXPECT_EQ(UIAlertView::visibleAlertViews().size(), 1u);
    shown->hideAlertView(legacy);
    settle();
    EXPECT_TRUE(UIAlertView::visibleAlertViews().empty());
    // A view that is neither kind of alert is passed too; the test expects only that the call
    // returns.
    shown->hideAlertView(objc::make<UIView>());
}

TEST_F(PickerControllerTest, TheAlbumListTitlesRowsAndCounts)
{
    allow(PermissionStatus::authorized);
    seed();
    auto shown = picker();
    present(shown);
    auto list = albums(*shown);
    EXPECT_EQ(list->title(), "Photos");
    // The HUD's root exists after the first appearance but has no superview, so it was shown and
    // then hidden.
    EXPECT_TRUE(shown->hudRoot()) << "the first appearance showed the HUD";
    EXPECT_FALSE(shown->hudRoot()->superview()) << "and hid it";
    auto trips = album(*list, "Trips");
    ASSERT_TRUE(trips);
    EXPECT_TRUE(trips->models()) << "the second query loaded the items";
    EXPECT_EQ(trips->count(), 12);

    auto table = list->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->frame(), list->view()->bounds()) << "the opaque bar: the table fills the view";
    table->layoutIfNeeded();
    // The Trips row is found among the visible cells by its model, so the checks do not depend on
    // the order of the rows.
    QNPKAlbumCell* row = nullptr;
    for (auto const& cell : table->visibleCells())
        if (auto albumCell = ref_cast<QNPKAlbumCell>(cell); albumCell && albumCell->model() == trips)
            row = albumCell.get();
    ASSERT_TRUE(row);
    row->layoutIfNeeded();
    auto text = row->titleLabel()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "Trips  (12)");
    ASSERT_EQ(text->runs().size(), 2u);
    // The name run uses a grey of 217/255 in each channel, and the count run uses light grey at 16
    // points.
    EXPECT_TRUE(text->runs()[0].color->isEqual(UIColor::colorWithRed(217 / 255.0, 217 / 255.0, 217 / 255.0, 1).get()));
    EXPECT_TRUE(text->runs()[1].color->isEqual(UIColor::lightGrayColor().get()));
    EXPECT_EQ(text->runs()[1].font->pointSize(), 16);
    EXPECT_EQ(row->bounds().size.height, 70);
    EXPECT_EQ(row->posterImageView()->frame(), (CGRect { { 0, 0 }, { 50, 50 } }));
    // The title starts 10 points after the 50-point poster. Its width leaves 130 points of the row
    // for the poster, the gaps and the disclosure indicator.
    EXPECT_EQ(row->titleLabel()->frame().origin.x, 60);
    EXPECT_EQ(row->titleLabel()->frame().size.width, row->bounds().size.width - 130);
    // A half-point separator along the bottom of the 70-point row, at 70 − 0.5 = 69.5.
    EXPECT_EQ(row->bottomView()->frame(), (CGRect { { 0, 69.5 }, { row->bounds().size.width, 0.5 } }));
    EXPECT_TRUE(row->selectedCountButton()->isHidden());
    EXPECT_EQ(row->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
    EXPECT_TRUE(row->posterImageView()->image()) << "the cover came";

    // Two picks of the album, then back to the list.
    auto models = trips->models();
    shown->addSelectedModel(ref_cast<QNPKAssetModel>(models->objectAtIndex(0)));
    shown->addSelectedModel(ref_cast<QNPKAssetModel>(models->objectAtIndex(3)));
    // Pushing and popping a controller makes the album list appear again, so it recounts the
    // selection per album.
    shown->pushViewControllerAnimated(objc::make<UIViewController>(), false);
    settle();
    shown->popViewControllerAnimated(false);
    settle();
    // The album is looked up again by name rather than reusing trips, so the check holds whether
    // the list kept or rebuilt its album models.
    auto again = album(*list, "Trips");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->selectedCount(), 2u);
}

TEST_F(PickerControllerTest, AVideoPickerIsTitledVideos)
{
    allow(PermissionStatus::authorized);
    seed();
    auto shown = picker();
    // Images are turned off before presenting, since the list's title is expected to follow this
    // setting.
    shown->setAllowPickingImage(false);
    present(shown);
    EXPECT_EQ(albums(*shown)->title(), "Videos");
}

// With the push flag on, a library without a camera roll has no grid to ask for: the album list
// stays. Once the prompt is answered the poll lets the controller go with its last owner.
TEST_F(PickerControllerTest, NoCameraRollKeepsTheListAndTheAnsweredPollLetsGo)
{
    // An empty library description gives a store with no albums and so no camera roll.
    writeBytes(device.path() / "library.json", "{}");
    photos::PhotoLibraryStore::shared().seed(device.path());
    foundation::DevicePermissions::shared().setAsk(foundation::kPhotosPermission, { PermissionStatus::authorized, 0, true });
    // The weak reference outlives the scope below and shows whether anything still holds the
    // picker.
    Weak<QNPKImagePickerController> gone;
    {
        // Unlike the picker helper, this one is made with the push flag on.
        auto shown = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(9, 4, nullptr, true);
        gone = Weak<QNPKImagePickerController>(shown);
        present(shown);
        ASSERT_TRUE(shown->isPolling());
        ASSERT_TRUE(foundation::DevicePermissions::shared().answer(foundation::kPhotosPermission, PermissionStatus::authorized));
        dispatch::MainLoop::main().advance(0.2);
        settle();
        EXPECT_FALSE(shown->isPolling());
        EXPECT_EQ(shown->viewControllers().size(), 1u);
        EXPECT_EQ(shown->topViewController(), albums(*shown)) << "the album list stays";
        window->rootViewController()->dismissViewControllerAnimatedCompletion(false, nullptr);
        settle();
    }
    // One more second and a settle let any pending poll timer or queued block run and release the
    // picker before the weak reference is checked.
    dispatch::MainLoop::main().advance(1);
    settle();
    EXPECT_TRUE(gone.expired()) << "nothing keeps the dismissed picker";
}

}
