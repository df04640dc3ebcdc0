/*
 * Shows the picker's albums as a plain table and opens a photo grid for the tapped album. The
 * navigation controller, cast to QNPKImagePickerController by picker(), supplies the titles, the
 * HUD, the current selection, the cell hooks and the push, and every use checks it for null.
 * configTableView asks the image manager for albums on a global queue and hands the answer to
 * albumsArrived on the main queue. albumsArrived fills m_albumArr and makes or reloads the table.
 * m_isFirstAppear, set in viewDidLoad, selects the first query, which lists albums without their
 * items; the answer to that query clears the flag and starts a second one.
 */
#include "media/capture/picker/qnpk_album_picker_controller.h"

#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_album_cell.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_navigation_item.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKAlbumPickerController)

using namespace uikit;

namespace {

constexpr CGFloat kRowHeight = 70;

}

// Registers the properties and the table callbacks under their Objective-C selectors. The table
// made in albumsArrived has this object as data source and delegate, so UIKit reaches the three
// table methods through these names.
void QNPKAlbumPickerController::defineMethods(objc::ClassBuilder<QNPKAlbumPickerController>& b)
{
    using C = QNPKAlbumPickerController;
    b.property("isFirstAppear", &C::isFirstAppear, &C::setIsFirstAppear);
    b.property("columnNumber", &C::columnNumber, &C::setColumnNumber);
    b.method("configTableView", &C::configTableView);
    b.method("tableView:numberOfRowsInSection:", &C::tableViewNumberOfRowsInSection);
    b.method("tableView:cellForRowAtIndexPath:", &C::tableViewCellForRowAtIndexPath);
    b.method("tableView:didSelectRowAtIndexPath:", &C::tableViewDidSelectRowAtIndexPath);
}

// Null when the controller sits in no navigation controller of the picker's class; every caller
// checks for that.
Ref<QNPKImagePickerController> QNPKAlbumPickerController::picker() const { return ref_cast<QNPKImagePickerController>(navigationController()); }

void QNPKAlbumPickerController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Makes the first configTableView show the HUD and list albums without their items.
    m_isFirstAppear = true;
    view()->setBackgroundColor(UIColor::whiteColor());
    auto nav = picker();
    // The cancel button's action goes to the picker's cancelButtonClick; without a picker it has
    // an empty title and no target.
    auto cancel = objc::make<UIBarButtonItem>()->initWithTitle(nav ? nav->cancelBtnTitleStr() : std::string(), UIBarButtonItemStylePlain,
        nav, objc::Sel("cancelButtonClick"));
    navigationItem()->setRightBarButtonItem(cancel);
}

void QNPKAlbumPickerController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    auto nav = picker();
    if (nav) {
        nav->hideProgressHUD();
        // Image picking wins the title: a picker allowing both kinds shows "Photos", and one
        // allowing neither keeps whatever title it had.
        if (nav->allowPickingImage())
            setTitle(qnpkLocalizedStringForKey("Photos"));
        else if (nav->allowPickingVideo())
            setTitle(qnpkLocalizedStringForKey("Videos"));
        // UIKit shows the back item set here on the grid pushed above this screen. It is set only
        // on the first appearance, and only when the picker has no left-button hook of its own.
        if (m_isFirstAppear && !nav->navLeftBarButtonSettingBlock)
            navigationItem()->setBackBarButtonItem(
                objc::make<UIBarButtonItem>()->initWithTitle(qnpkLocalizedStringForKey("navi_back"), UIBarButtonItemStylePlain, nullptr, {}));
    }
    configTableView();
}

void QNPKAlbumPickerController::configTableView()
{
    VX_CHECK_MAIN_THREAD();
    auto manager = QNPKImageManager::manager();
    // Without full access the query is never made, so no table is created and the screen stays
    // empty.
    if (!manager->authorizationStatusAuthorized())
        return;
    auto nav = picker();
    if (m_isFirstAppear && nav)
        nav->showProgressHUD();
    // Without a picker both kinds are listed.
    bool const video = nav ? nav->allowPickingVideo() : true;
    bool const image = nav ? nav->allowPickingImage() : true;
    // Read now, on the main thread, so the background block sees this call's value and not a later
    // one.
    bool const withItems = !m_isFirstAppear;
    // The chain holds the controller weakly: a controller closed before the answer is neither kept
    // alive nor called.
    Weak<QNPKAlbumPickerController> weakSelf(this);
    dispatch::globalQueue().async([weakSelf, manager, video, image, withItems] {
        manager->getAllAlbums(video, image, withItems, [weakSelf](Ref<foundation::NSArray> albums) {
            dispatch::mainQueue().async([weakSelf, albums] {
                if (auto self = weakSelf.lock())
                    self->albumsArrived(albums);
            });
        });
    });
}

void QNPKAlbumPickerController::albumsArrived(Ref<foundation::NSArray> albums)
{
    auto nav = picker();
    // An empty or nil answer keeps the rows already shown and leaves m_isFirstAppear as it was.
    // After an empty first answer, the next appearance again shows the HUD and asks without items.
    if (!albums || albums->count() == 0) {
        if (nav)
            nav->hideProgressHUD();
        return;
    }
    m_albumArr.clear();
    // Every album gets the same selection array, from which it counts its selected items; entries
    // that are not album models are skipped.
    auto selected = nav ? nav->selectedModelsArray() : foundation::NSArray::create({});
    for (unsigned long i = 0; i < albums->count(); ++i)
        if (auto album = ref_cast<QNPKAlbumModel>(albums->objectAtIndex(i))) {
            album->setSelectedModels(selected);
            m_albumArr.push_back(album);
        }
    if (nav)
        nav->hideProgressHUD();
    // The second query starts before the table exists. Because the flag is now false, it asks with
    // items and shows no HUD, and its answer takes the reload branch.
    if (m_isFirstAppear) {
        m_isFirstAppear = false;
        configTableView();
    }
    if (m_tableView) {
        m_tableView->reloadData();
        return;
    }
    // Made with a zero frame; the direct call to viewDidLayoutSubviews sizes it at once, since no
    // layout pass may follow its addition.
    m_tableView = objc::make<UITableView>(CGRect {}, UITableViewStylePlain);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setTableFooterView(objc::make<UIView>());
    m_tableView->setDataSource(Ref<NSObject>(this));
    m_tableView->setDelegate(Ref<NSObject>(this));
    // Registering the class lets the dequeue in tableViewCellForRowAtIndexPath make a fresh cell
    // whenever none is free for reuse.
    m_tableView->registerClassForCellReuseIdentifier(QNPKAlbumCell::staticClass(), kAlbumCellIdentifier);
    view()->addSubview(m_tableView);
    viewDidLayoutSubviews();
}

void QNPKAlbumPickerController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    // Before the first albums arrive there is no table to place.
    if (!m_tableView)
        return;
    CGRect const bounds = view()->bounds();
    CGFloat top = 0;
    auto nav = navigationController();
    // A translucent bar lies over the view, so the table starts below the bar and, unless it is
    // hidden, the status bar. The table's height shrinks by the same amount: a view 800 tall with
    // a top of 64 gives a table at y 64, 736 tall. An opaque bar leaves top at 0.
    if (nav && nav->navigationBar()->isTranslucent()) {
        top = UINavigationBar::kHeight;
        if (!UIApplication::sharedApplication()->isStatusBarHidden())
            top += QNPKCommonTools::pk_statusBarHeight();
    }
    m_tableView->setFrame({ { 0, top }, { bounds.size.width, bounds.size.height - top } });
}

NSInteger QNPKAlbumPickerController::tableViewNumberOfRowsInSection(Ref<UITableView>, NSInteger)
{
    VX_CHECK_MAIN_THREAD();
    // A single section is assumed, so the section argument is ignored.
    return static_cast<NSInteger>(m_albumArr.size());
}

Ref<UITableViewCell> QNPKAlbumPickerController::tableViewCellForRowAtIndexPath(Ref<UITableView> table, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    auto cell = ref_cast<QNPKAlbumCell>(table->dequeueReusableCellWithIdentifierForIndexPath(kAlbumCellIdentifier, path));
    if (!cell)
        return nullptr;
    // The picker's hooks are copied on every dequeue so that a reused cell carries the current
    // ones.
    if (auto nav = picker()) {
        cell->albumCellDidLayoutSubviewsBlock = nav->albumCellDidLayoutSubviewsBlock;
        cell->albumCellDidSetModelBlock = nav->albumCellDidSetModelBlock;
    }
    auto const row = static_cast<std::size_t>(path->row());
    // A row past the array's end gets a nil model.
    cell->setModel(row < m_albumArr.size() ? m_albumArr[row] : nullptr);
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    return cell;
}

void QNPKAlbumPickerController::tableViewDidSelectRowAtIndexPath(Ref<UITableView> table, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    auto const row = static_cast<std::size_t>(path->row());
    // The grid gets this controller's column number and the album; it is pushed only through the
    // picker.
    if (row < m_albumArr.size()) {
        auto grid = objc::make<QNPKPhotoPickerController>();
        grid->setColumnNumber(m_columnNumber);
        grid->setModel(m_albumArr[row]);
        if (auto nav = picker())
            nav->pushViewControllerAnimated(grid, true);
    }
    // The row is deselected without animation whether or not a grid was pushed.
    table->deselectRowAtIndexPath(path, false);
}

}
