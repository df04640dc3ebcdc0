/*
 * Runs the picker's full-screen preview: it exposes its properties and actions to the Objective-C
 * runtime, builds the pager and both bars on load, and keeps the bars in step with whichever page
 * is current. viewDidLoad builds the views, viewWillAppear scrolls to m_currentIndex, and
 * refreshNaviBarAndBottomBarState redraws every bar control from the current model, the picker's
 * selection and the image manager's option. scrollViewDidScroll moves m_currentIndex. select, done
 * and back change the picker's selection or call the owner's blocks. Photo cells report per-page
 * download progress into m_progress, and a done held behind an alert is finished from there.
 */
#include "media/capture/picker/qnpk_photo_preview_controller.h"

#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/qnpk_asset_preview_cell.h"
#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_video_preview_cell.h"
#include "media/capture/picker/qnpk_view_geometry.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ns_index_path.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_navigation_bar.h"
#include "runtime/fonts/qn_icon_font.h"
#include "media/capture/picker/qnpk_string_category.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {

OBJC_DEFINE_CLASS(QNPKPhotoPreviewController)

using namespace uikit;

namespace {

// Reuse identifiers; each is registered with its cell class in configCollectionView and must match
// the one dequeued in cellForItem.
constexpr char kPhotoCell[] = "PKPhotoPreviewCell";
constexpr char kVideoCell[] = "PKVideoPreviewCell";
constexpr char kGifCell[] = "PKGifPreviewCell";

// Shared dark grey for both bars; the top bar uses alpha 0.8 and the bottom bar 0.9.
Ref<UIColor> barColour(CGFloat alpha) { return UIColor::colorWithRed(34 / 255.0, 34 / 255.0, 34 / 255.0, alpha); }

// Uses the option's confirm text when it is set and not empty, and otherwise the localized "Done".
std::string doneTitle()
{
    auto option = QNPKImageManager::manager()->option();
    if (option && option->confirmText() && !option->confirmText()->empty())
        return *option->confirmText();
    return qnpkLocalizedStringForKey("Done");
}

}

// The selector strings here are what target/action and the collection view's data source and
// delegate calls resolve to, so they must match the objc::Sel names passed to addTarget below.
void QNPKPhotoPreviewController::defineMethods(objc::ClassBuilder<QNPKPhotoPreviewController>& b)
{
    b.property("models", &QNPKPhotoPreviewController::modelsArray, &QNPKPhotoPreviewController::setModelsArray);
    b.property("currentIndex", &QNPKPhotoPreviewController::currentIndex, &QNPKPhotoPreviewController::setCurrentIndex);
    b.property("isSelectOriginalPhoto", &QNPKPhotoPreviewController::isSelectOriginalPhoto, &QNPKPhotoPreviewController::setIsSelectOriginalPhoto);
    b.method("collectionView:numberOfItemsInSection:", &QNPKPhotoPreviewController::numberOfItems);
    b.method("collectionView:cellForItemAtIndexPath:", &QNPKPhotoPreviewController::cellForItem);
    b.method("collectionView:willDisplayCell:forItemAtIndexPath:", &QNPKPhotoPreviewController::willDisplayCell);
    b.method("collectionView:didEndDisplayingCell:forItemAtIndexPath:", &QNPKPhotoPreviewController::didEndDisplayingCell);
    b.method("scrollViewDidScroll:", &QNPKPhotoPreviewController::scrollViewDidScroll);
    b.method("select:", &QNPKPhotoPreviewController::select);
    b.method("backButtonClick", &QNPKPhotoPreviewController::backButtonClick);
    b.method("doneButtonClick", &QNPKPhotoPreviewController::doneButtonClick);
    b.method("originalPhotoButtonClick", &QNPKPhotoPreviewController::originalPhotoButtonClick);
    b.method("editPhotoButtonClick", &QNPKPhotoPreviewController::editPhotoButtonClick);
    b.method("didTapPreviewCell", &QNPKPhotoPreviewController::didTapPreviewCell);
    b.method("didChangeStatusBarOrientationNotification:", &QNPKPhotoPreviewController::didChangeStatusBarOrientationNotification);
    b.method("refreshNaviBarAndBottomBarState", &QNPKPhotoPreviewController::refreshNaviBarAndBottomBarState);
}

// Unregisters the orientation observer added in viewDidLoad.
QNPKPhotoPreviewController::~QNPKPhotoPreviewController() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

Ref<foundation::NSArray> QNPKPhotoPreviewController::modelsArray() const
{
    VX_CHECK_MAIN_THREAD();
    // Builds a new array from a copy of the vector on each call, so changing the returned array
    // leaves m_models as it was.
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(m_models.begin(), m_models.end()));
}

void QNPKPhotoPreviewController::setModelsArray(Ref<foundation::NSArray> models)
{
    VX_CHECK_MAIN_THREAD();
    // Clearing first means a null or empty array leaves no models; skipped non-model entries shift
    // later indices, so a currentIndex counted against the input can point elsewhere.
    m_models.clear();
    for (unsigned long i = 0; models && i < models->count(); ++i)
        if (auto model = ref_cast<QNPKAssetModel>(models->objectAtIndex(i)))
            m_models.push_back(model);
}

// Null when the navigation controller is not a QNPKImagePickerController, and the callers check
// for that.
Ref<QNPKImagePickerController> QNPKPhotoPreviewController::picker() const { return ref_cast<QNPKImagePickerController>(navigationController()); }

Ref<QNPKAssetModel> QNPKPhotoPreviewController::currentModel() const
{
    // Covers an empty model list and negative indices alike; callers treat null as "nothing to
    // do".
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<long>(m_models.size()))
        return nullptr;
    return m_models[static_cast<std::size_t>(m_currentIndex)];
}

// Matches the item size and the pager's frame width, so a 375-wide view gives 395-point pages.
CGFloat QNPKPhotoPreviewController::pageWidth() const { return const_cast<QNPKPhotoPreviewController*>(this)->view()->bounds().size.width + 20; }

// Loading and appearance.

void QNPKPhotoPreviewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Turned on here and off again in viewWillDisappear.
    QNPKImageManager::manager()->setShouldFixOrientation(true);
    // The picker's selected models are used only when none were set before the view loaded, so
    // models must be assigned before the view is first accessed.
    if (m_models.empty())
        if (auto nav = picker())
            m_models = nav->selectedModels();
    // The pager is added first so that both bars, added after it, are drawn above the pages.
    configCollectionView();
    configCustomNaviBar();
    configBottomToolBar();
    // Runs only after all views exist, because the hook receives them.
    if (auto nav = picker())
        callLayoutHook(nav->photoPreviewPageUIConfigBlock);
    view()->setClipsToBounds(true);
    Weak<QNPKPhotoPreviewController> weak(this);
    // The closure holds the controller weakly, so a notification arriving after release does
    // nothing; the offset it records is applied in viewDidLayoutSubviews.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidChangeStatusBarOrientationNotification, nullptr,
        [weak](auto const&) {
            if (auto self = weak.lock())
                self->didChangeStatusBarOrientationNotification();
        });
}

void QNPKPhotoPreviewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (auto nav = picker())
        nav->setNavigationBarHiddenAnimated(true, true);
    UIApplication::sharedApplication()->setStatusBarHidden(true);
    // Page 0 needs no scroll. layoutIfNeeded gives the pager its content size before the offset is
    // set; index 3 on a 375-wide view scrolls to 3 × 395 = 1185.
    if (m_currentIndex > 0) {
        m_collectionView->layoutIfNeeded();
        m_collectionView->setContentOffset({ pageWidth() * static_cast<CGFloat>(m_currentIndex), 0 });
    }
    refreshNaviBarAndBottomBarState();
}

void QNPKPhotoPreviewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    auto nav = picker();
    if (nav)
        nav->setNavigationBarHiddenAnimated(false, true);
    // The status bar comes back only when the picker asks for it; otherwise it stays hidden after
    // leaving.
    if (nav && nav->needShowStatusBar())
        UIApplication::sharedApplication()->setStatusBarHidden(false);
    QNPKImageManager::manager()->setShouldFixOrientation(false);
}

void QNPKPhotoPreviewController::configCollectionView()
{
    // Uses the bounds at load time; viewDidLayoutSubviews resizes the items and frame once the
    // real size is known.
    CGSize const size = view()->bounds().size;
    m_layout = objc::make<UICollectionViewFlowLayout>();
    m_layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    m_layout->setItemSize({ size.width + 20, size.height });
    m_layout->setMinimumInteritemSpacing(0);
    m_layout->setMinimumLineSpacing(0);
    // Starting at x −10 and 20 wider puts 10 points of each page outside the view on either side,
    // which forms the gutter between pages.
    m_collectionView = objc::make<UICollectionView>(CGRect { { -10, 0 }, { size.width + 20, size.height } }, m_layout);
    m_collectionView->setBackgroundColor(UIColor::blackColor());
    m_collectionView->setPagingEnabled(true);
    m_collectionView->setShowsHorizontalScrollIndicator(false);
    m_collectionView->setDataSource(Ref<NSObject>(this));
    m_collectionView->setDelegate(Ref<NSObject>(this));
    m_collectionView->registerClassForCellWithReuseIdentifier(QNPKPhotoPreviewCell::staticClass(), kPhotoCell);
    m_collectionView->registerClassForCellWithReuseIdentifier(QNPKVideoPreviewCell::staticClass(), kVideoCell);
    m_collectionView->registerClassForCellWithReuseIdentifier(QNPKGifPreviewCell::staticClass(), kGifCell);
    view()->addSubview(m_collectionView);
}

void QNPKPhotoPreviewController::configCustomNaviBar()
{
    auto nav = picker();
    m_naviBar = objc::make<UIView>();
    m_naviBar->setBackgroundColor(barColour(0.8));

    m_backButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_backButton->setTitle(kQNIconTextCodeBack, UIControlStateNormal);
    // When no icon font name is available, the back title keeps the button's default font.
    if (auto const name = QNIconFont::sharedInstance()->iconFontName(); !name.empty())
        m_backButton->titleLabel()->setFont(UIFont::fontWithNameSize(name, 26));
    m_backButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_backButton->addTarget(Ref<NSObject>(this), objc::Sel("backButtonClick"), UIControlEventTouchUpInside);

    m_selectButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_selectButton->setImage(imageNamedFromMyBundle("new_preview_unselected"), UIControlStateNormal);
    // The selected image comes from the picker, so without a picker only the unselected image is
    // set.
    if (nav)
        m_selectButton->setImage(nav->photoSelImage(), UIControlStateSelected);
    m_selectButton->setImageEdgeInsets({ 10, 0, 10, 0 });
    m_selectButton->imageView()->setClipsToBounds(true);
    m_selectButton->imageView()->setContentMode(UIViewContentModeScaleAspectFit);
    m_selectButton->addTarget(Ref<NSObject>(this), objc::Sel("select:"), UIControlEventTouchUpInside);
    m_selectButton->setHidden(!nav || !nav->showSelectBtn());

    // The label is later given the select button's frame, so the selection number is drawn over
    // the mark.
    m_indexLabel = objc::make<UILabel>();
    m_indexLabel->setFont(UIFont::systemFontOfSize(14));
    m_indexLabel->setTextColor(UIColor::whiteColor());
    m_indexLabel->setTextAlignment(NSTextAlignmentCenter);

    m_naviBar->addSubview(m_selectButton);
    m_naviBar->addSubview(m_indexLabel);
    m_naviBar->addSubview(m_backButton);
    view()->addSubview(m_naviBar);
}

void QNPKPhotoPreviewController::configBottomToolBar()
{
    CGSize const size = view()->bounds().size;
    // A taller bar when pk_isIPhoneX reports true; refresh later centres the done button at half
    // of this, 42 or 25.
    CGFloat const height = QNPKCommonTools::pk_isIPhoneX() ? 84 : 50;
    m_toolBar = objc::make<UIView>(CGRect { { 0, size.height - height }, { size.width, height } });
    m_toolBar->setBackgroundColor(barColour(0.9));

    std::string const edit = qnpkLocalizedStringForKey("Edit");
    m_editButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_editButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    m_editButton->setTitle(edit, UIControlStateNormal);
    m_editButton->setTitle(edit, UIControlStateSelected);
    m_editButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The width is the text width at 16 points plus 2; y 3 with height 44 puts the centre at 25,
    // which the other buttons align to.
    m_editButton->setFrame({ { 10, 3 }, { pkTextWidth(edit, 16) + 2, 44 } });
    m_editButton->addTarget(Ref<NSObject>(this), objc::Sel("editPhotoButtonClick"), UIControlEventTouchUpInside);

    std::string const full = qnpkLocalizedStringForKey("Full image");
    m_originalPhotoButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_originalPhotoButton->setImage(imageNamedFromMyBundle("new_origin_unselected"), UIControlStateNormal);
    m_originalPhotoButton->setImage(imageNamedFromMyBundle("new_origin_selected"), UIControlStateSelected);
    m_originalPhotoButton->setImageEdgeInsets({ 0, -10, 0, 0 });
    m_originalPhotoButton->setTitle(full, UIControlStateNormal);
    m_originalPhotoButton->setTitle(full, UIControlStateSelected);
    m_originalPhotoButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    m_originalPhotoButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_originalPhotoButton->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
    // Centred across the bar; a 60-point text width gives a 116-wide button at x (W − 116) / 2.
    CGFloat const fullWidth = pkTextWidth(full, 13) + 56;
    m_originalPhotoButton->setFrame({ { (size.width - fullWidth) / 2, 0 }, { fullWidth, 50 } });
    m_originalPhotoButton->setCenter({ m_originalPhotoButton->center().x, m_editButton->center().y });
    m_originalPhotoButton->addTarget(Ref<NSObject>(this), objc::Sel("originalPhotoButtonClick"), UIControlEventTouchUpInside);

    m_doneButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_doneButton->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    m_doneButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_doneButton->layer()->setCornerRadius(5);
    m_doneButton->setBackgroundColor(UIColor::colorWithRed(3 / 255.0, 184 / 255.0, 89 / 255.0, 1));
    m_doneButton->setTitle(doneTitle(), UIControlStateNormal);
    m_doneButton->setTitle(doneTitle(), UIControlStateDisabled);
    // Starts 60 wide and 12 points from the right edge; refresh widens it to 80 once a count is
    // shown.
    m_doneButton->setFrame({ { size.width - 72, 0 }, { 60, 34 } });
    m_doneButton->setCenter({ m_doneButton->center().x, m_editButton->center().y });
    m_doneButton->addTarget(Ref<NSObject>(this), objc::Sel("doneButtonClick"), UIControlEventTouchUpInside);

    m_toolBar->addSubview(m_editButton);
    m_toolBar->addSubview(m_originalPhotoButton);
    m_toolBar->addSubview(m_doneButton);
    view()->addSubview(m_toolBar);

    // With no option at all, both the full-image and edit buttons stay hidden.
    auto option = QNPKImageManager::manager()->option();
    if (!option || option->compressMode() == TGCompressMode::compressedOnly)
        m_originalPhotoButton->setHidden(true);
    if (!option || !option->editable())
        m_editButton->setHidden(true);
}

void QNPKPhotoPreviewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    CGSize const size = view()->bounds().size;
    // Bar height is the status bar plus the picker's navigation bar height, taken from its frame
    // even though that bar is hidden while this page shows.
    CGFloat barHeight = QNPKCommonTools::pk_statusBarHeight();
    if (auto nav = picker(); nav && nav->navigationBar())
        barHeight += nav->navigationBar()->frame().size.height;
    m_naviBar->setFrame({ { 0, 0 }, { size.width, barHeight } });
    // The back button fills the bottom 44 points of the top bar.
    m_backButton->setFrame({ { 0, barHeight - 44 }, { 44, 44 } });
    // The 48-point select button sits 8 points from the right edge, with its bottom at the bar's
    // bottom.
    m_selectButton->setFrame({ { size.width - 56, barHeight - 48 }, { 48, 48 } });
    m_indexLabel->setFrame(m_selectButton->frame());
    m_layout->setItemSize({ size.width + 20, size.height });
    m_collectionView->setFrame({ { -10, 0 }, { size.width + 20, size.height } });
    // Reapplies the page saved at rotation with the new page width: an offset of 790 at width 395
    // saves 2, which becomes 2 × 832 = 1664 after turning to an 812-wide view.
    if (m_offsetItemCount > 0) {
        m_collectionView->layoutIfNeeded();
        m_collectionView->setContentOffset({ m_offsetItemCount * pageWidth(), 0 });
    }
    if (auto nav = picker())
        callLayoutHook(nav->photoPreviewPageDidLayoutSubviewsBlock);
}

void QNPKPhotoPreviewController::callLayoutHook(QNPKImagePickerController::PhotoPreviewBlock const& hook)
{
    // Views are passed in a fixed order, with nullptr in the eighth, tenth and eleventh positions;
    // the edit button is not among them.
    if (hook)
        hook(m_collectionView, m_naviBar, m_backButton, m_selectButton, m_indexLabel, m_toolBar, m_originalPhotoButton, nullptr, m_doneButton,
            nullptr, nullptr);
}

void QNPKPhotoPreviewController::didChangeStatusBarOrientationNotification()
{
    VX_CHECK_MAIN_THREAD();
    // Read before the new layout is applied, so it counts pages at the old width; it can be
    // fractional, hence a double.
    m_offsetItemCount = m_collectionView->contentOffset().x / m_layout->itemSize().width;
}

// Pages.

void QNPKPhotoPreviewController::scrollViewDidScroll(Ref<UIScrollView> scrollView)
{
    VX_CHECK_MAIN_THREAD();
    CGFloat const width = pageWidth();
    // Rounds to the nearest page: offset 600 at width 395 gives (600 + 197.5) / 395 ≈ 2.02, so
    // page 2. Pages outside the model range are ignored, and the bars are redrawn only when the
    // page changes.
    auto const page = static_cast<long>((scrollView->contentOffset().x + width / 2) / width);
    if (page >= 0 && page < static_cast<long>(m_models.size()) && page != m_currentIndex) {
        m_currentIndex = page;
        refreshNaviBarAndBottomBarState();
    }
    // Posted on every scroll callback, whether or not the page changed.
    foundation::NSNotificationCenter::defaultCenter().post(kPhotoPreviewCollectionViewDidScroll);
}

Ref<UICollectionViewCell> QNPKPhotoPreviewController::cellForItem(Ref<UICollectionView> collection, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    // at() throws for an index past the models, which can only happen if the models change without
    // reloading the pager.
    auto const model = m_models.at(static_cast<std::size_t>(path->item()));
    Weak<QNPKPhotoPreviewController> weak(this);
    Ref<QNPKAssetPreviewCell> cell;
    // A video gets the video cell only when the picker allows several videos, and a GIF gets the
    // GIF cell only when GIFs are allowed; every other case uses the photo cell.
    if (model->type() == QNPKAssetMediaTypeVideo && nav && nav->allowPickingMultipleVideo()) {
        cell = ref_cast<QNPKAssetPreviewCell>(collection->dequeueReusableCellWithReuseIdentifier(kVideoCell, path));
    } else if (model->type() == QNPKAssetMediaTypeGif && nav && nav->allowPickingGif()) {
        cell = ref_cast<QNPKAssetPreviewCell>(collection->dequeueReusableCellWithReuseIdentifier(kGifCell, path));
    } else {
        auto photo = ref_cast<QNPKPhotoPreviewCell>(collection->dequeueReusableCellWithReuseIdentifier(kPhotoCell, path));
        // Captures the cell's own page so that progress is filed under that page and not under
        // whichever page is current when it arrives.
        photo->imageProgressUpdateBlock = [weak, page = path->item()](double progress) {
            if (auto self = weak.lock())
                self->photoProgressed(page, progress);
        };
        cell = photo;
    }
    // The progress block is set before the model, so progress reported while the model loads
    // already reaches this controller.
    cell->setModel(model);
    cell->singleTapGestureBlock = [weak] {
        if (auto self = weak.lock())
            self->didTapPreviewCell();
    };
    return cell;
}

void QNPKPhotoPreviewController::willDisplayCell(Ref<UICollectionView>, Ref<UICollectionViewCell> cell, Ref<NSIndexPath>)
{
    VX_CHECK_MAIN_THREAD();
    // Restores a reused photo cell's subviews before it is shown again.
    if (auto photo = ref_cast<QNPKPhotoPreviewCell>(cell))
        photo->recoverSubviews();
}

void QNPKPhotoPreviewController::didEndDisplayingCell(Ref<UICollectionView>, Ref<UICollectionViewCell> cell, Ref<NSIndexPath>)
{
    VX_CHECK_MAIN_THREAD();
    // A video leaving the screen is paused, so it does not keep playing off-page.
    if (auto photo = ref_cast<QNPKPhotoPreviewCell>(cell))
        photo->recoverSubviews();
    else if (auto video = ref_cast<QNPKVideoPreviewCell>(cell))
        video->pausePlayerAndShowNaviBar();
}

double QNPKPhotoPreviewController::progress() const
{
    VX_CHECK_MAIN_THREAD();
    auto const found = m_progress.find(m_currentIndex);
    // A page with no recorded progress reads as 0, which doneButtonClick treats as nothing to wait
    // for.
    return found == m_progress.end() ? 0 : found->second;
}

void QNPKPhotoPreviewController::photoProgressed(long page, double progress)
{
    // Every page's progress is recorded; only completion of the current page while an alert is up
    // goes further.
    m_progress[page] = progress;
    if (progress < 1 || !m_alertView || page != m_currentIndex)
        return;
    // Only the download the waiting done is for, of a page still in view, completes it.
    auto const visible = m_collectionView->indexPathsForVisibleItems();
    bool const shown = std::any_of(visible.begin(), visible.end(), [&](auto const& path) { return path->item() == page; });
    if (!shown)
        return;
    if (auto nav = picker())
        nav->hideAlertView(m_alertView);
    // Cleared before retrying, and the page's progress is now at least 1, so doneButtonClick does
    // not raise the alert again.
    m_alertView = nullptr;
    doneButtonClick();
}

void QNPKPhotoPreviewController::didTapPreviewCell()
{
    VX_CHECK_MAIN_THREAD();
    // One flag hides or shows both bars together, and refresh reads it to decide on the video
    // rule.
    m_isHideNaviBar = !m_isHideNaviBar;
    m_naviBar->setHidden(m_isHideNaviBar);
    m_toolBar->setHidden(m_isHideNaviBar);
}

// The bars.

void QNPKPhotoPreviewController::refreshNaviBarAndBottomBarState()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    auto const model = currentModel();
    // Also returns before the bars are built, because the select button is null until viewDidLoad.
    if (!nav || !model || !m_selectButton)
        return;
    auto* manager = QNPKImageManager::manager().get();
    auto option = manager->option();
    m_selectButton->setSelected(model->isSelected());
    Weak<UIButton> select(m_selectButton);
    // Runs on the next main-queue turn, after the selected state has been applied. Images wider
    // than 27 points are scaled to fit and smaller ones are centred.
    dispatch::mainQueue().async([select] {
        auto button = select.lock();
        if (!button)
            return;
        auto image = button->imageForState(button->state());
        button->imageView()->setContentMode(image && image->size().width > 27 ? UIViewContentModeScaleAspectFit : UIViewContentModeCenter);
    });
    auto const asset = ref_cast<photos::PHAsset>(model->asset());
    auto const& ids = nav->selectedAssetIds();
    // The label shows the 1-based position in the picker's selected identifiers, so the third
    // identifier shows "3".
    auto const found = std::find(ids.begin(), ids.end(), manager->getAssetIdentifier(asset));
    if (m_selectButton->isSelected() && nav->showSelectedIndex() && found != ids.end()) {
        m_indexLabel->setText(std::to_string(found - ids.begin() + 1));
        m_indexLabel->setHidden(false);
    } else {
        m_indexLabel->setHidden(true);
    }
    m_originalPhotoButton->setSelected(m_isSelectOriginalPhoto);
    // The video rule applies only while the bars are visible, and the line after it sets the edit
    // button's state again either way.
    if (!m_isHideNaviBar) {
        bool const video = model->type() == QNPKAssetMediaTypeVideo;
        m_originalPhotoButton->setHidden(video);
        m_editButton->setHidden(video);
    }
    m_editButton->setHidden(!(option && option->editable() && model->type() == QNPKAssetMediaTypePhoto));
    // The same option rule as in configBottomToolBar, applied again because the video rule may
    // have just shown the button.
    if (!option || option->compressMode() == TGCompressMode::compressedOnly)
        m_originalPhotoButton->setHidden(true);
    m_doneButton->setHidden(false);
    m_selectButton->setHidden(!nav->showSelectBtn());
    // An asset the manager will not let be selected hides every selection control, including done.
    if (!manager->isPhotoSelectableWithAsset(asset)) {
        m_selectButton->setHidden(true);
        m_indexLabel->setHidden(true);
        m_originalPhotoButton->setHidden(true);
        m_doneButton->setHidden(true);
    }

    std::string title = doneTitle();
    CGFloat width = 60;
    // Two selected models give the done title followed by "(2)", and the wider 80-point button.
    if (auto const count = nav->selectedModels().size(); count > 0) {
        title += "(" + std::to_string(count) + ")";
        width = 80;
    }
    m_doneButton->setTitle(title, UIControlStateNormal);
    m_doneButton->setTitle(title, UIControlStateDisabled);
    CGSize const size = view()->bounds().size;
    CGFloat const barHeight = m_toolBar->frame().size.height;
    // Placed 12 points from the right and vertically centred in the bar, then re-centred on the
    // edit button's centre, or on 42 or 25 when there is no edit button.
    m_doneButton->setFrame({ { size.width - width - 12, barHeight / 2 - 17 }, { width, 34 } });
    CGFloat const centreY = m_editButton ? m_editButton->center().y : (QNPKCommonTools::pk_isIPhoneX() ? 42 : 25);
    m_doneButton->setCenter({ m_doneButton->center().x, centreY });
    // Dimmed when only originals are allowed; originalPhotoButtonClick ignores taps in that case.
    m_originalPhotoButton->setAlpha(manager->originImageOnly() ? 0.4 : 1);
}

// Actions.

void QNPKPhotoPreviewController::select(Ref<NSObject> sender)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    auto const model = currentModel();
    // Only a UIButton sender is handled, and its current selected state decides between adding and
    // removing.
    auto* button = dynamic_cast<UIButton*>(sender.get());
    if (!nav || !model || !button)
        return;
    auto* manager = QNPKImageManager::manager().get();
    bool const wasSelected = button->isSelected();
    // The model is removed by asset identifier rather than by object, and only the first match is
    // removed.
    if (wasSelected) {
        auto const id = manager->getAssetIdentifier(ref_cast<photos::PHAsset>(model->asset()));
        auto const selected = nav->selectedModels();
        for (auto const& each : selected) {
            if (manager->getAssetIdentifier(ref_cast<photos::PHAsset>(each->asset())) == id) {
                nav->removeSelectedModel(each);
                break;
            }
        }
    } else {
        // At the maximum count nothing changes; the picker's delegate is told only if it
        // implements the callback.
        if (static_cast<long>(nav->selectedModels().size()) >= nav->maxImagesCount()) {
            auto delegate = nav->pickerDelegate();
            if (delegate && delegate->respondsToSelector(objc::Sel("pk_imagePickerControllerPickOverMaxCount:")))
                objc::send(delegate, "pk_imagePickerControllerPickOverMaxCount:", nav);
            return;
        }
        nav->addSelectedModel(model);
        if (model->type() == QNPKAssetMediaTypeVideo && !nav->allowPickingMultipleVideo())
            nav->showAlertWithTitle(qnpkLocalizedStringForKey("Select the video when in multi state, we will handle the video as a photo"));
    }
    // Flipped after the picker's list has changed, so the refresh sees both in agreement.
    model->setIsSelected(!wasSelected);
    refreshNaviBarAndBottomBarState();
    // The animation plays only when the model becomes selected.
    if (model->isSelected())
        showOscillatoryAnimationWithLayer(m_selectButton->imageView()->layer(), 0);
}

void QNPKPhotoPreviewController::originalPhotoButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    // When only originals are allowed, the toggle is ignored and the picker is not updated.
    if (QNPKImageManager::manager()->originImageOnly())
        return;
    m_originalPhotoButton->setSelected(!m_originalPhotoButton->isSelected());
    // Mirrored to the picker so that the grid starts from the same choice.
    m_isSelectOriginalPhoto = m_originalPhotoButton->isSelected();
    if (auto nav = picker())
        nav->setIsSelectOriginalPhoto(m_isSelectOriginalPhoto);
}

void QNPKPhotoPreviewController::doneButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    auto const model = currentModel();
    if (!nav || !model)
        return;
    // When the photo gets the crop editor, done is finished from the editor instead.
    if (openCropEditor(model))
        return;
    double const downloaded = progress();
    // Waits only while the page is part-way downloaded (0 < p < 1), and only when the current page
    // is selected or nothing is selected, since then it would be delivered. photoProgressed
    // completes the wait.
    if (downloaded > 0 && downloaded < 1 && (m_selectButton->isSelected() || nav->selectedModels().empty())) {
        m_alertView = nav->showAlertWithTitle(qnpkLocalizedStringForKey("Synchronizing photos from iCloud"));
        return;
    }
    // With nothing selected and no minimum, the current model is added so done delivers at least
    // that page.
    if (nav->selectedModels().empty() && nav->minImagesCount() <= 0)
        nav->addSelectedModel(model);
    // The grid delivers one selection once, however often this is tapped.
    if (doneButtonClickBlock)
        doneButtonClickBlock(m_isSelectOriginalPhoto);
}

void QNPKPhotoPreviewController::backButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    // Holds the controller alive through the pop so the block can still read its state.
    Ref<QNPKPhotoPreviewController> keep(this);
    if (auto nav = picker())
        nav->popViewControllerAnimated(true);
    if (backButtonClickBlock)
        backButtonClickBlock(m_isSelectOriginalPhoto);
}

}
