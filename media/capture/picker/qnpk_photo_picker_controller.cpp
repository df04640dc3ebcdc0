/*
 * Runs the photo grid of a picker flow. viewDidLoad queries the album list and sets up the title,
 * and viewWillAppear fetches the shown album's items on a global queue. Each result is posted back
 * to the main queue, where modelsArrived builds the grid and toolbar. The controller is the grid's
 * data source and delegate: it reads m_models, plus one extra add cell while m_status equals
 * kLimitedStatus, and that cell opens the system limited-library picker. Album queries are
 * numbered in m_albumQuery so a stale answer can be dropped, and the selection itself lives in the
 * owning QNPKImagePickerController.
 */
#include "media/capture/picker/qnpk_photo_picker_controller.h"

#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/ios14_gallery_adapter.h"
#include "media/capture/picker/qnpk_asset_cell.h"
#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_collection_view_flow_layout.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_navigation_bar.h"
#include "platform/uikit/ui_navigation_item.h"
#include "platform/uikit/ui_types.h"
#include "runtime/fonts/h5_core_tool.h"
#include "runtime/fonts/qn_icon_font.h"
#include "media/capture/picker/picker_colors.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKPhotoPickerController)

using namespace uikit;

namespace {

// Compared with m_status and the adapter's status; when they are equal, the toolbar grows by 70,
// the grid gets an add cell and library changes reload the albums.
constexpr long kLimitedStatus = 4;
constexpr long kReadWriteLevel = 2;
// One gap, in points, used for the grid's content inset, the spacing between items and the spacing
// between lines.
constexpr CGFloat kSpacing = 5;
constexpr char kAssetCellIdentifier[] = "PKAssetCell";

// Uses the icon font when its file loads and a font of that name exists, else the system font, so
// the close label gets a font in every case.
Ref<UIFont> iconFont(CGFloat size)
{
    if (auto name = H5CoreTool::dynamicLoadFont(QNIconFont::sharedInstance()->iconFontPath()))
        if (auto font = UIFont::fontWithNameSize(*name, size))
            return font;
    return UIFont::systemFontOfSize(size);
}

// Keeps only the entries that cast to QNPKAssetModel, in their order; a null array gives an empty
// vector.
std::vector<Ref<QNPKAssetModel>> assetModels(Ref<foundation::NSArray> const& array)
{
    std::vector<Ref<QNPKAssetModel>> models;
    if (array)
        for (unsigned long i = 0; i < array->count(); ++i)
            if (auto model = ref_cast<QNPKAssetModel>(array->objectAtIndex(i)))
                models.push_back(model);
    return models;
}

}

// Maps selector names to C++ members; the strings used as targets elsewhere, such as
// "emptyViewTap" and "navLeftBarButtonClick", must match entries here, and the table and grid
// delegate selectors reach the controller through this list.
void QNPKPhotoPickerController::defineMethods(objc::ClassBuilder<QNPKPhotoPickerController>& b)
{
    using C = QNPKPhotoPickerController;
    b.property("isFirstAppear", &C::isFirstAppear, &C::setIsFirstAppear);
    b.property("isSelectOriginalPhoto", &C::isSelectOriginalPhoto, &C::setIsSelectOriginalPhoto);
    b.property("columnNumber", &C::columnNumber, &C::setColumnNumber);
    b.property("model", &C::model, &C::setModel);
    b.property("doneButtonTitle", &C::doneButtonTitle, &C::setDoneButtonTitle);
    b.method("status", &C::status);
    b.method("collectionView:numberOfItemsInSection:", &C::collectionViewNumberOfItemsInSection);
    b.method("collectionView:cellForItemAtIndexPath:", &C::collectionViewCellForItemAtIndexPath);
    b.method("collectionView:didSelectItemAtIndexPath:", &C::collectionViewDidSelectItemAtIndexPath);
    b.method("tableView:numberOfRowsInSection:", &C::tableViewNumberOfRowsInSection);
    b.method("tableView:cellForRowAtIndexPath:", &C::tableViewCellForRowAtIndexPath);
    b.method("tableView:didSelectRowAtIndexPath:", &C::tableViewDidSelectRowAtIndexPath);
    b.method("traitCollectionDidChange:", &C::traitCollectionDidChange);
    b.method("didChangeStatusBarOrientationNotification:", &C::didChangeStatusBarOrientationNotification);
    b.method("navLeftBarButtonClick", &C::navLeftBarButtonClick);
    b.method("cancelButtonClick", &C::cancelButtonClick);
    b.method("goSystemSetting:", &C::goSystemSetting);
    b.method("previewButtonClick", &C::previewButtonClick);
    b.method("originalPhotoButtonClick", &C::originalPhotoButtonClick);
    b.method("doneButtonClick", &C::doneButtonClick);
    b.method("emptyViewTap", &C::emptyViewTap);
    b.method("clickTitleView", &C::clickTitleView);
}

QNPKPhotoPickerController::QNPKPhotoPickerController() = default;

// Drops every notification observation for this object, including the orientation observer from
// viewDidLoad, and takes the close control off the navigation controller's view, which does not
// belong to this controller.
QNPKPhotoPickerController::~QNPKPhotoPickerController()
{
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    removeCustomCloseButton();
}

// Null when the controller is not inside a QNPKImagePickerController; most methods then return
// early or use defaults.
Ref<QNPKImagePickerController> QNPKPhotoPickerController::picker() const
{
    return ref_cast<QNPKImagePickerController>(navigationController());
}

// The toolbar is 84 points on iPhone X style screens and 50 otherwise, plus 70 in limited status:
// 84 + 70 = 154 on such a screen with a limited library.
CGFloat QNPKPhotoPickerController::toolBarHeight() const
{
    VX_CHECK_MAIN_THREAD();
    CGFloat height = QNPKCommonTools::pk_isIPhoneX() ? 84 : 50;
    if (m_status == kLimitedStatus)
        height += 70;
    return height;
}

bool QNPKPhotoPickerController::isCropMode() const
{
    VX_CHECK_MAIN_THREAD();
    auto option = QNPKImageManager::manager()->option();
    return option && option->isCropMode();
}

void QNPKPhotoPickerController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_isFirstAppear = true;
    // The access-level query is used where the platform offers it; otherwise the older status call
    // fills m_status.
    m_status = photoLibraryHasAccessLevels() ? photos::PHPhotoLibrary::authorizationStatusForAccessLevel(kReadWriteLevel)
                                             : photos::PHPhotoLibrary::authorizationStatus();
    auto nav = picker();
    m_isSelectOriginalPhoto = nav && nav->isSelectOriginalPhoto();
    m_shouldScrollToBottom = true;
    std::string const name = m_model ? m_model->name() : std::string();
    navigationItem()->setTitle(name);
    // The title view starts closed, in style 0, showing the album's name.
    m_titleView = objc::make<QZPKPhotoTitleView>()->initWithFrame(CGRect {});
    m_titleView->updateTitleView(name, 0);
    // The album list is requested now so the drop-down has rows; the grid's items come later from
    // fetchAssetModels.
    loadLocalAssets(false);

    m_adapter = objc::make<iOS14GalleryAdapter>();
    m_adapter->adapatar();
    Weak<QNPKPhotoPickerController> weakSelf(this);
    // The change callback may arrive on any queue, so it moves to the main queue; it reloads only
    // while the adapter reports limited status, and stores that status first.
    m_adapter->setChangeBlock([weakSelf](Ref<photos::PHChange>) {
        dispatch::mainQueue().async([weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !self->m_adapter || self->m_adapter->status() != kLimitedStatus)
                return;
            self->m_status = self->m_adapter->status();
            self->loadLocalAssets(true);
        });
    });

    m_titleView->tapCallback = [weakSelf](long) {
        if (auto self = weakSelf.lock())
            self->clickTitleView();
    };
    navigationItem()->setTitleView(m_titleView);
    // The three menu views are created here and start hidden and outside the view hierarchy.
    hideAlbumTableView();
    navigationItem()->setRightBarButtonItem(nullptr);
    // With a left-button setting block, the back button is hidden and the custom close control
    // stands in its place.
    if (nav && nav->navLeftBarButtonSettingBlock) {
        navigationItem()->setHidesBackButton(true);
        navigationItem()->setLeftBarButtonItem(nullptr);
        setupCustomCloseButton();
    }
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidChangeStatusBarOrientationNotification, nullptr,
        [weakSelf](foundation::NSNotification const&) {
            if (auto self = weakSelf.lock())
                self->didChangeStatusBarOrientationNotification(nullptr);
        });
    // The grid and toolbar do not exist yet, so only the view's colour is set here;
    // configCollectionView repeats the call.
    doTraitCollectionWithUserInterfaceStyleChange();
}

void QNPKPhotoPickerController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    auto nav = picker();
    if (nav && nav->navLeftBarButtonSettingBlock) {
        navigationItem()->setHidesBackButton(true);
        setupCustomCloseButton();
    }
    // Items are fetched once; m_hasModels is set by setModelsFromArray and by an empty album list.
    if (!m_hasModels)
        fetchAssetModels();
    // The picker's flag is read here and written back in viewWillDisappear, so it is the copy that
    // counts between pages.
    m_isSelectOriginalPhoto = nav && nav->isSelectOriginalPhoto();
    if (m_originalPhotoButton)
        m_originalPhotoButton->setSelected(m_isSelectOriginalPhoto);
}

void QNPKPhotoPickerController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    if (auto nav = picker())
        nav->setIsSelectOriginalPhoto(m_isSelectOriginalPhoto);
    removeCustomCloseButton();
}

// Loads the shown album's items off the main thread; the HUD appears only when the album has no
// cached items, and initSubviews hides it.
void QNPKPhotoPickerController::fetchAssetModels()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!nav || !m_model)
        return;
    if (!m_model->models() || m_model->models()->count() == 0)
        nav->showProgressHUD();
    auto manager = QNPKImageManager::manager();
    // The camera roll is fetched afresh unless sorting is ascending by modification date; every
    // other album reads its own fetch result, and a fresh roll may replace m_model.
    bool const cameraRoll = !nav->sortAscendingByModificationDate() && m_model->isCameraRoll();
    bool const video = nav->allowPickingVideo();
    bool const image = nav->allowPickingImage();
    // The picker may change its media after the view loaded the album list (it is pushed from
    // the picker's initializer): the drop-down's counts follow what the grid shows.
    if (m_albumMedia != std::pair { video, image })
        loadLocalAssets(false);
    auto album = m_model;
    Weak<QNPKPhotoPickerController> weakSelf(this);
    // The manager and the album are captured strongly and the controller weakly; deliver posts to
    // the main queue, so modelsArrived runs there only.
    dispatch::globalQueue().async([weakSelf, manager, cameraRoll, video, image, album] {
        auto deliver = [weakSelf](Ref<QNPKAlbumModel> shown, Ref<foundation::NSArray> models) {
            dispatch::mainQueue().async([weakSelf, shown, models] {
                if (auto self = weakSelf.lock())
                    self->modelsArrived(shown, models);
            });
        };
        if (cameraRoll)
            manager->getCameraRollAlbum(video, image, true, [deliver](Ref<QNPKAlbumModel> roll) {
                // A null roll gives null models, which assetModels turns into an empty list.
                deliver(roll, roll ? roll->models() : nullptr);
            });
        else
            manager->getAssetsFromFetchResult(album->result(), [deliver, album](Ref<foundation::NSArray> models) { deliver(album, models); });
    });
}

// On the main queue: the album and its items are the data source's, so they are set here.
void QNPKPhotoPickerController::modelsArrived(Ref<QNPKAlbumModel> album, Ref<foundation::NSArray> models)
{
    // A null album keeps the album already shown.
    if (album)
        m_model = album;
    setModelsFromArray(models);
    // The grid is rebuilt each time items arrive, because configCollectionView replaces the old
    // grid.
    initSubviews();
}

// Replaces the items rather than appending to them, and marks them fetched so viewWillAppear does
// not fetch again.
void QNPKPhotoPickerController::setModelsFromArray(Ref<foundation::NSArray> models)
{
    m_models = assetModels(models);
    m_hasModels = true;
}

// The order matters: selection flags are set before the grid reads them, the grid stays hidden
// until scrollCollectionViewToBottom shows it, and the layout call needs both grid and toolbar.
void QNPKPhotoPickerController::initSubviews()
{
    VX_CHECK_MAIN_THREAD();
    if (auto nav = picker())
        nav->hideProgressHUD();
    checkSelectedModels();
    configCollectionView();
    m_collectionView->setHidden(true);
    configBottomToolBar();
    // The layout pass the view runs once the grid and the toolbar are in.
    viewDidLayoutSubviews();
    scrollCollectionViewToBottom();
}

// A new layout and grid are made on each call; the add cell is registered only in limited status,
// matching the extra item counted by collectionViewNumberOfItemsInSection.
void QNPKPhotoPickerController::configCollectionView()
{
    VX_CHECK_MAIN_THREAD();
    if (m_collectionView)
        m_collectionView->removeFromSuperview();
    m_layout = objc::make<UICollectionViewFlowLayout>();
    m_collectionView = objc::make<QNPKCollectionView>();
    m_collectionView->initWithFrameCollectionViewLayout(CGRect {}, m_layout);
    m_collectionView->setDataSource(Ref<NSObject>(this));
    m_collectionView->setDelegate(Ref<NSObject>(this));
    m_collectionView->setContentInset({ kSpacing, kSpacing, kSpacing, kSpacing });
    view()->addSubview(m_collectionView);
    m_collectionView->registerClassForCellWithReuseIdentifier(QNPKAssetCell::staticClass(), kAssetCellIdentifier);
    if (m_status == kLimitedStatus)
        m_collectionView->registerClassForCellWithReuseIdentifier(QNPKAddCollectionViewCell::staticClass(), kAddCellIdentifier);
    doTraitCollectionWithUserInterfaceStyleChange();
}

void QNPKPhotoPickerController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    layoutCustomCloseButton();
    auto nav = picker();
    if (!m_collectionView || !nav)
        return;
    CGRect const bounds = view()->bounds();
    CGFloat const barHeight = toolBarHeight();
    bool const showSelectBtn = nav->showSelectBtn();
    CGFloat top = 0;
    CGFloat height = bounds.size.height;
    // Under a translucent bar the grid starts below the bar and any visible status bar, and loses
    // that much height.
    if (nav->navigationBar()->isTranslucent()) {
        top = UINavigationBar::kHeight;
        if (!UIApplication::sharedApplication()->isStatusBarHidden())
            top += QNPKCommonTools::pk_statusBarHeight();
        height -= top;
    }
    if (showSelectBtn)
        height -= barHeight;
    // In crop mode the grid takes the full height, though the top offset stays.
    if (isCropMode())
        height = bounds.size.height;
    m_collectionView->setFrame({ { 0, top }, { bounds.size.width, height } });
    // Square cells fill the width, with kSpacing between cells and at both edges: a width of 375
    // with 4 columns gives (375 − 5 × 5) / 4 = 87.5 points per side.
    CGFloat const side = (bounds.size.width - (m_columnNumber + 1) * kSpacing) / m_columnNumber;
    m_layout->setItemSize({ side, side });
    m_layout->setMinimumInteritemSpacing(kSpacing);
    m_layout->setMinimumLineSpacing(kSpacing);
    m_collectionView->setCollectionViewLayout(m_layout);
    // Restores the rows scrolled past before an orientation change: 3 rows of 87.5-point items
    // give an offset of 3 × 92.5 = 277.5.
    if (m_offsetItemCount > 0)
        m_collectionView->setContentOffset({ 0, m_offsetItemCount * (side + kSpacing) });
    layoutBottomToolBar();
    auto manager = QNPKImageManager::manager();
    manager->setColumnNumber(manager->columnNumber());
    m_collectionView->reloadData();
    // Hands the picker's hook the page's views; the slots this page has no view for get null.
    if (nav->photoPickerPageDidLayoutSubviewsBlock)
        nav->photoPickerPageDidLayoutSubviewsBlock(m_collectionView, m_bottomToolBar, m_previewButton, m_originalPhotoButton, nullptr,
            m_doneButton, nullptr, nullptr, m_divideLine);
}

// Records how many rows are scrolled past, for viewDidLayoutSubviews to restore: an offset of
// 277.5 with 87.5-point items and 5-point spacing gives 3.
void QNPKPhotoPickerController::didChangeStatusBarOrientationNotification(Ref<NSObject>)
{
    VX_CHECK_MAIN_THREAD();
    if (!m_collectionView || !m_layout)
        return;
    m_offsetItemCount = m_collectionView->contentOffset().y / (m_layout->itemSize().height + m_layout->minimumLineSpacing());
}

// Shows the grid, scrolling it first only when a scroll is pending and there are items; the
// pending flag is cleared after the scroll.
void QNPKPhotoPickerController::scrollCollectionViewToBottom()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!m_collectionView)
        return;
    if (!m_shouldScrollToBottom || m_models.empty()) {
        m_collectionView->setHidden(false);
        return;
    }
    // With ascending sort the target is the last item, otherwise item 0; both are placed at the
    // bottom of the grid.
    NSInteger const item = nav && nav->sortAscendingByModificationDate() ? static_cast<NSInteger>(m_models.size()) - 1 : 0;
    Weak<QNPKPhotoPickerController> weakSelf(this);
    // The short delay and layoutIfNeeded let the grid size its content before the scroll, and the
    // grid stays hidden until then.
    dispatch::MainLoop::main().postDelayed(0.01, [weakSelf, item] {
        auto self = weakSelf.lock();
        if (!self || !self->m_collectionView)
            return;
        self->m_collectionView->layoutIfNeeded();
        self->m_collectionView->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0), UICollectionViewScrollPositionBottom, false);
        self->m_shouldScrollToBottom = false;
        self->m_collectionView->setHidden(false);
    });
}

// Flags each item as selected when the manager finds its asset among the assets of the picker's
// selected models.
void QNPKPhotoPickerController::checkSelectedModels()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!nav)
        return;
    std::vector<Ref<NSObject>> assets;
    for (auto const& selected : nav->selectedModels())
        assets.push_back(selected->asset());
    auto selectedAssets = foundation::NSArray::create(assets);
    auto manager = QNPKImageManager::manager();
    for (auto const& model : m_models)
        model->setIsSelected(manager->isAssetsArrayContainAsset(selectedAssets, model->asset()));
}

// Drops selected models whose PHAsset can no longer be fetched by its local identifier; models
// whose asset is not a PHAsset stay selected.
void QNPKPhotoPickerController::cleanIsNotExistImage()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!nav)
        return;
    auto const selected = nav->selectedModels();
    for (auto const& model : selected) {
        auto asset = ref_cast<photos::PHAsset>(model->asset());
        if (asset && !isDonwloadWithAssetId(asset->localIdentifier()))
            nav->removeSelectedModel(model);
    }
}

bool QNPKPhotoPickerController::isDonwloadWithAssetId(std::string const& identifier) const
{
    VX_CHECK_MAIN_THREAD();
    // An empty identifier counts as not found, without a fetch.
    if (identifier.empty())
        return false;
    auto found = photos::PHAsset::fetchAssetsWithLocalIdentifiersOptions(
        foundation::NSArray::create({ foundation::NSString::create(identifier) }), nullptr);
    return found && found->count() > 0;
}

// Each call takes a new number from m_albumQuery and records the media types in m_albumMedia;
// fetchAssetModels compares against that pair to ask again when they change.
void QNPKPhotoPickerController::loadLocalAssets(bool reload)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    bool const video = nav ? nav->allowPickingVideo() : true;
    bool const image = nav ? nav->allowPickingImage() : true;
    auto manager = QNPKImageManager::manager();
    m_albumMedia = { video, image };
    unsigned const query = ++m_albumQuery;
    Weak<QNPKPhotoPickerController> weakSelf(this);
    dispatch::globalQueue().async([weakSelf, manager, video, image, reload, query] {
        manager->getAllAlbums(video, image, true, [weakSelf, reload, query](Ref<foundation::NSArray> albums) {
            // The selection, the items and the album list are the grid's data: changed on the
            // main queue only, never from the query's queue while the grid reads them.
            dispatch::mainQueue().async([weakSelf, albums, reload, query] {
                if (auto self = weakSelf.lock())
                    self->albumsArrived(albums, reload, query);
            });
        });
    });
}

void QNPKPhotoPickerController::albumsArrived(Ref<foundation::NSArray> albums, bool reload, unsigned query)
{
    // An older list answered late: a newer query is on its way (a reload's answer always counts).
    if (!reload && query != m_albumQuery)
        return;
    auto nav = picker();
    std::vector<Ref<QNPKAlbumModel>> list;
    if (albums)
        for (unsigned long i = 0; i < albums->count(); ++i)
            if (auto album = ref_cast<QNPKAlbumModel>(albums->objectAtIndex(i)))
                list.push_back(album);
    // An empty list clears the selection, the albums and the items, and the grid is reloaded only
    // on a reload.
    if (list.empty()) {
        if (nav)
            nav->setSelectedAssets(foundation::NSArray::create());
        m_hasModels = true;
        m_albumArr.clear();
        m_models.clear();
        if (reload && m_collectionView) {
            m_collectionView->reloadData();
            refreshBottomToolBarStatus();
        }
        return;
    }
    m_albumArr = std::move(list);
    // A first load only stores the list; the grid is filled by fetchAssetModels.
    if (!reload)
        return;
    cleanIsNotExistImage();
    auto selected = nav ? nav->selectedModelsArray() : foundation::NSArray::create();
    std::string const shownName = m_model ? m_model->name() : std::string();
    // Each album gets the current selection; the album whose name matches the shown one replaces
    // m_model, and its items replace the grid's.
    for (auto const& album : m_albumArr) {
        album->setSelectedModels(selected);
        if (album->name() == shownName) {
            m_model = album;
            setModelsFromArray(album->models());
        }
    }
    checkSelectedModels();
    cleanIsNotExistImage();
    if (m_collectionView)
        m_collectionView->reloadData();
    refreshBottomToolBarStatus();
}

NSInteger QNPKPhotoPickerController::collectionViewNumberOfItemsInSection(Ref<UICollectionView>, NSInteger)
{
    VX_CHECK_MAIN_THREAD();
    // In limited status the count is one more than the items, e.g. 10 items give 11.
    return static_cast<NSInteger>(m_models.size()) + (m_status == kLimitedStatus ? 1 : 0);
}

Ref<UICollectionViewCell> QNPKPhotoPickerController::collectionViewCellForItemAtIndexPath(Ref<UICollectionView> grid, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    auto const index = static_cast<std::size_t>(path->item());
    // The index just past the items is the add cell, and only in limited status.
    if (index == m_models.size() && m_status == kLimitedStatus) {
        auto cell = grid->dequeueReusableCellWithReuseIdentifier(kAddCellIdentifier, path);
        if (cell)
            cell->contentView()->setBackgroundColor(pkColor(56, 56, 56));
        return cell;
    }
    auto cell = ref_cast<QNPKAssetCell>(grid->dequeueReusableCellWithReuseIdentifier(kAssetCellIdentifier, path));
    // An index past the items returns the asset cell unconfigured.
    if (cell && index < m_models.size())
        configAssetCell(*cell, index);
    return cell;
}

void QNPKPhotoPickerController::collectionViewDidSelectItemAtIndexPath(Ref<UICollectionView>, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    auto const index = static_cast<std::size_t>(path->item());
    // The add cell presents the system limited-library picker on a later main-queue turn; any
    // other item in range goes to openItem.
    if (m_status == kLimitedStatus && index == m_models.size()) {
        Weak<QNPKPhotoPickerController> weakSelf(this);
        dispatch::mainQueue().async([weakSelf] {
            if (auto self = weakSelf.lock())
                photos::PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPickerFromViewController(self);
        });
        return;
    }
    if (index < m_models.size())
        openItem(index);
}

void QNPKPhotoPickerController::traitCollectionDidChange(Ref<NSObject>)
{
    VX_CHECK_MAIN_THREAD();
    doTraitCollectionWithUserInterfaceStyleChange();
}

// The colours are the same dark set whatever the trait; each view is skipped until it exists.
void QNPKPhotoPickerController::doTraitCollectionWithUserInterfaceStyleChange()
{
    VX_CHECK_MAIN_THREAD();
    view()->setBackgroundColor(UIColor::blackColor());
    if (m_collectionView)
        m_collectionView->setBackgroundColor(UIColor::blackColor());
    if (m_bottomToolBar)
        m_bottomToolBar->setBackgroundColor(pkColor(34, 34, 34, 0.9));
    if (m_divideLine)
        m_divideLine->setBackgroundColor(pkColor(34, 34, 34, 0.9));
    if (m_previewButton) {
        m_previewButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        m_previewButton->setTitleColor(UIColor::whiteColor(), UIControlStateDisabled);
    }
    if (m_originalPhotoButton) {
        m_originalPhotoButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        m_originalPhotoButton->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
    }
}

// Creates the close control once and only lays it out on later calls; it sits on the navigation
// controller's view, so viewWillDisappear and the destructor take it off.
void QNPKPhotoPickerController::setupCustomCloseButton()
{
    VX_CHECK_MAIN_THREAD();
    if (m_customCloseButtonView) {
        layoutCustomCloseButton();
        return;
    }
    auto nav = navigationController();
    auto control = objc::make<UIControl>();
    control->setFrame({ { 0, 0 }, { 44, 44 } });
    control->setBackgroundColor(UIColor::clearColor());
    control->setAccessibilityLabel("关闭");
    control->addTarget(Ref<NSObject>(this), objc::Sel("navLeftBarButtonClick"), UIControlEventTouchUpInside);
    auto label = objc::make<UILabel>();
    label->setFrame(control->bounds());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(UIColor::whiteColor());
    label->setFont(iconFont(26));
    label->setText(kQNIconTextCodeClose);
    // The label ignores touches, so taps reach the control underneath.
    label->setUserInteractionEnabled(false);
    control->addSubview(label);
    m_customCloseButtonView = control;
    if (nav)
        nav->view()->addSubview(control);
    layoutCustomCloseButton();
}

// Centres the 44-point control at x 8 on the bar, in the navigation controller view's coordinates:
// a bar at y 20 with height 44 gives y 20 + (44 − 44) / 2 = 20.
void QNPKPhotoPickerController::layoutCustomCloseButton()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = navigationController();
    if (!m_customCloseButtonView || !nav || !nav->navigationBar())
        return;
    auto bar = nav->navigationBar();
    CGRect const frame = bar->superview() ? bar->superview()->convertRectToView(bar->frame(), nav->view()) : bar->frame();
    m_customCloseButtonView->setFrame({ { 8, frame.origin.y + (frame.size.height - 44) / 2 }, { 44, 44 } });
    // Brought to the front so views added to the navigation controller's view later do not cover
    // it.
    if (m_customCloseButtonView->superview())
        m_customCloseButtonView->superview()->bringSubviewToFront(m_customCloseButtonView);
}

void QNPKPhotoPickerController::removeCustomCloseButton()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_customCloseButtonView)
        return;
    m_customCloseButtonView->removeFromSuperview();
    m_customCloseButtonView = nullptr;
}

void QNPKPhotoPickerController::navLeftBarButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    cancelButtonClick();
}

void QNPKPhotoPickerController::cancelButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    if (auto nav = picker())
        nav->cancelButtonClick();
}

void QNPKPhotoPickerController::goSystemSetting(Ref<NSObject>)
{
    VX_CHECK_MAIN_THREAD();
    auto url = foundation::NSURL::URLWithString(UIApplicationOpenSettingsURLString);
    auto application = UIApplication::sharedApplication();
    // The settings page opens only when the URL can be opened; otherwise nothing happens.
    if (application->canOpenURL(url))
        application->openURLOptionsCompletion(url, foundation::NSDictionary::create(), nullptr);
}

}
