// The photo grid's selection, toolbar, opening of items and finishing.

#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/qnpk_asset_cell.h"
#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "media/capture/picker/qnpk_string_category.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/optional_send.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/photoeditor/pe_photo_edit_controller.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_navigation_bar.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "runtime/fonts/h5_core_tool.h"
#include "runtime/fonts/qn_icon_font.h"
#include "media/capture/picker/qnpk_photo_preview_controller.h"
#include "media/capture/picker/qnpk_video_player_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {

using namespace uikit;

namespace {

// The value of m_status under which the page treats access as limited: the toolbar gains the
// notice from addLimitNotice and the preview button drops from y 3 to 73 so it sits below that
// notice.
constexpr long kLimitedAccessStatus = 4;

// Takes components on a 0–255 scale and divides each by 255, with full opacity; for example (3,
// 184, 89) becomes about (0.012, 0.722, 0.349).
Ref<UIColor> toolbarColor(double red, double green, double blue)
{
    return UIColor::colorWithRed(red / 255, green / 255, blue / 255, 1);
}

// Replaces only the first "%zd" in text with the decimal count, so "Select a minimum of %zd
// photos" with 3 reads "Select a minimum of 3 photos"; text without "%zd" comes back unchanged.
std::string formatCount(std::string text, long count)
{
    if (auto at = text.find("%zd"); at != std::string::npos)
        text.replace(at, 3, std::to_string(count));
    return text;
}

}

// The slots of one finishing run, in selection order: filled as the requests answer.
struct QNPKPhotoPickerController::Collection {
    // Indexed by position in the selection as doneButtonClick read it, so the delivered arrays
    // keep pick order whatever order the requests answer in.
    std::vector<Ref<NSObject>> photos, assets, infos;
    // One flag per slot; the run delivers only when no flag is false, and a slot already filled
    // ignores any later answer for it.
    std::vector<bool> filled;
    // noAlert and alert together keep the cloud alert to a single showing per run; alert is kept
    // so the alert can be hidden when the run delivers.
    bool noAlert { true };
    Ref<NSObject> alert;
    // Set once the arrays go out, so late fills and progress reports for this run do nothing.
    bool delivered { false };
};

// Indexes m_models directly, so index must be below models().size(); the picker's options are
// copied onto the cell before setModel so the cell draws with them.
void QNPKPhotoPickerController::configAssetCell(QNPKAssetCell& cell, std::size_t index)
{
    auto nav = picker();
    if (!nav)
        return;
    auto model = m_models[index];
    cell.setAllowPickingMultipleVideo(nav->allowPickingMultipleVideo());
    cell.setPhotoDefImage(nav->photoDefImage());
    cell.setPhotoSelImage(nav->photoSelImage());
    cell.setAllowPickingGif(nav->allowPickingGif());
    cell.assetCellDidSetModelBlock = nav->assetCellDidSetModelBlock;
    cell.assetCellDidLayoutSubviewsBlock = nav->assetCellDidLayoutSubviewsBlock;
    cell.setUseCachedImage(m_useCachedImage);
    cell.setModel(model);
    // The number shown is the 1-based position of the asset's identifier in the picker's
    // selection: the third pick shows 3. A selected asset whose identifier is not in that list
    // gets no number.
    if (model->isSelected() && nav->showSelectedIndex()) {
        auto const id = QNPKImageManager::manager()->getAssetIdentifier(ref_cast<photos::PHAsset>(model->asset()));
        auto const& ids = nav->selectedAssetIds();
        auto const at = std::find(ids.begin(), ids.end(), id);
        if (at != ids.end())
            cell.setIndex(static_cast<long>(at - ids.begin()) + 1);
    }
    cell.setShowSelectBtn(nav->showSelectBtn() && !isCropMode());
    cell.setAllowPreview(nav->allowPreview());
    auto mask = cell.cannotSelectLayerButton();
    // The grey mask covers unselected cells only once the selection has reached maxImagesCount,
    // and only if the picker asks for it; in every other case it is hidden, since cells are
    // reused.
    bool const full = static_cast<long>(nav->selectedModels().size()) >= nav->maxImagesCount();
    if (full && nav->showPhotoCannotSelectLayer() && !model->isSelected()) {
        mask->setBackgroundColor(nav->cannotSelectLayerColor());
        mask->setHidden(false);
    } else {
        mask->setHidden(true);
    }
    // The block holds the cell and the page weakly and does nothing once either is gone; the model
    // is held strongly so the tap acts on the item the cell showed when configured.
    Weak<QNPKAssetCell> weakCell(&cell);
    Weak<QNPKPhotoPickerController> weakSelf(this);
    cell.didSelectPhotoBlock = [weakCell, weakSelf, model](bool wasSelected) {
        auto self = weakSelf.lock();
        auto cell = weakCell.lock();
        if (self && cell)
            self->selectPhoto(cell, model, wasSelected);
    };
}

// wasSelected is the state before the tap: true removes the item, false adds it if there is room.
void QNPKPhotoPickerController::selectPhoto(Ref<QNPKAssetCell> const& cell, Ref<QNPKAssetModel> const& model, bool wasSelected)
{
    auto nav = picker();
    if (!nav)
        return;
    // With pick numbers or the full-selection mask on, one change alters other cells too (removing
    // pick 1 of 3 renumbers the rest to 1 and 2), so the whole grid must reload, not just this
    // cell.
    bool const redraw = nav->showSelectedIndex() || nav->showPhotoCannotSelectLayer();
    auto manager = QNPKImageManager::manager();
    if (wasSelected) {
        cell->selectPhotoButton()->setSelected(false);
        model->setIsSelected(false);
        auto const id = manager->getAssetIdentifier(ref_cast<photos::PHAsset>(model->asset()));
        // The selection is matched by asset identifier, not by object, because the selected model
        // can be a different object from the cell's model; only the first match is removed.
        auto const selected = nav->selectedModels();
        for (auto const& each : selected)
            if (manager->getAssetIdentifier(ref_cast<photos::PHAsset>(each->asset())) == id) {
                nav->removeSelectedModel(each);
                break;
            }
        refreshBottomToolBarStatus();
        if (redraw)
            setUseCachedImageAndReloadData();
        return;
    }
    // At the limit nothing is selected; the delegate hears of it only if it implements the
    // over-maximum method.
    if (static_cast<long>(nav->selectedModels().size()) >= nav->maxImagesCount()) {
        objc::sendIfResponds(nav->pickerDelegate().get(), "pk_imagePickerControllerPickOverMaxCount:", Ref<NSObject>(nav));
        return;
    }
    cell->selectPhotoButton()->setSelected(true);
    model->setIsSelected(true);
    nav->addSelectedModel(model);
    if (redraw) {
        // Marks the model so the cell animates the new pick when the reload configures it.
        model->setNeedOscillatoryAnimation(true);
        setUseCachedImageAndReloadData();
    }
    refreshBottomToolBarStatus();
}

// Cells configured during this reload get the cached-image flag, so a reload for a selection
// change can reuse what the cells already show; the flag drops back 0.1 seconds later on the main
// loop, unless the page is gone by then.
void QNPKPhotoPickerController::setUseCachedImageAndReloadData()
{
    VX_CHECK_MAIN_THREAD();
    m_useCachedImage = true;
    if (m_collectionView)
        m_collectionView->reloadData();
    Weak<QNPKPhotoPickerController> weakSelf(this);
    dispatch::MainLoop::main().postDelayed(0.1, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->m_useCachedImage = false;
    });
}

// In crop mode a tap opens the crop editor for the item and nothing else; otherwise a video, when
// several videos may not be picked, plays on its own page, and anything else opens the pager over
// the whole grid at the tapped index.
void QNPKPhotoPickerController::openItem(std::size_t index)
{
    auto nav = picker();
    if (!nav)
        return;
    auto manager = QNPKImageManager::manager();
    if (isCropMode()) {
        goEditPhotoPage(manager->option(), static_cast<long>(index));
        return;
    }
    auto model = m_models[index];
    if (model->type() == QNPKAssetMediaTypeVideo && !nav->allowPickingMultipleVideo()) {
        // A single video cannot join an existing selection: with anything already picked the user
        // only gets the alert.
        if (!nav->selectedModels().empty()) {
            nav->showAlertWithTitle(qnpkLocalizedStringForKey("Can not choose both video and photo"));
            return;
        }
        auto player = objc::make<QNPKVideoPlayerController>();
        player->setModel(model);
        nav->pushViewControllerAnimated(player, true);
        return;
    }
    auto preview = objc::make<QNPKPhotoPreviewController>();
    preview->setCurrentIndex(static_cast<long>(index));
    preview->setModels(m_models);
    pushPhotoPrevireViewController(preview);
}

// The pager's blocks hold the page weakly and are the only way its edits, full-image choice and
// done tap reach the grid.
void QNPKPhotoPickerController::pushPhotoPrevireViewController(Ref<QNPKPhotoPreviewController> pager)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!pager || !nav)
        return;
    pager->setIsSelectOriginalPhoto(m_isSelectOriginalPhoto);
    Weak<QNPKPhotoPickerController> weakSelf(this);
    // The pager's index counts what it pages through: after "Preview" that is the selection, in
    // pick order, so the grid's item is the one showing the same asset.
    pager->editPhotoImageBlock = [weakSelf](Ref<QNPKAssetModel> model, long) {
        auto self = weakSelf.lock();
        if (!self || !model)
            return;
        // The grid is searched by asset because the pager's index may count the selection rather
        // than the grid; an edited item not found in the grid is dropped.
        auto const index = self->gridIndexOfAsset(model->asset());
        if (index == self->m_models.size())
            return;
        self->m_models[index] = model;
        // The reload is queued on the main queue rather than run inside the pager's callback.
        dispatch::mainQueue().async([weakSelf] {
            if (auto self = weakSelf.lock())
                self->reloadAndRefresh();
        });
    };
    // Back copies the pager's full-image choice onto the page and redraws grid and toolbar, since
    // picks may have changed in the pager.
    pager->backButtonClickBlock = [weakSelf](bool original) {
        if (auto self = weakSelf.lock()) {
            self->m_isSelectOriginalPhoto = original;
            self->reloadAndRefresh();
        }
    };
    // Done in the pager finishes from this page with the pager's full-image choice, passing
    // through the same single-delivery check as the toolbar.
    pager->doneButtonClickBlock = [weakSelf](bool original) {
        if (auto self = weakSelf.lock()) {
            self->m_isSelectOriginalPhoto = original;
            self->doneButtonClick();
        }
    };
    nav->pushViewControllerAnimated(pager, true);
}

// Matches a model holding the very same asset object, or one whose identifier equals the asset's.
// The identifier test is skipped when the identifier is empty, so an asset without one never
// matches others that lack one too. Returns m_models.size() when nothing matches.
std::size_t QNPKPhotoPickerController::gridIndexOfAsset(Ref<NSObject> const& asset) const
{
    auto manager = QNPKImageManager::manager();
    auto const id = manager->getAssetIdentifier(ref_cast<photos::PHAsset>(asset));
    auto const at = std::find_if(m_models.begin(), m_models.end(), [&](Ref<QNPKAssetModel> const& each) {
        return each->asset() == asset || (!id.empty() && manager->getAssetIdentifier(ref_cast<photos::PHAsset>(each->asset())) == id);
    });
    return static_cast<std::size_t>(at - m_models.begin());
}

void QNPKPhotoPickerController::reloadAndRefresh()
{
    if (m_collectionView)
        m_collectionView->reloadData();
    refreshBottomToolBarStatus();
}

void QNPKPhotoPickerController::goEditPhotoPage(Ref<NSObject> option, long index)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    // An index outside the grid opens nothing.
    if (!nav || index < 0 || static_cast<std::size_t>(index) >= m_models.size())
        return;
    auto model = m_models[static_cast<std::size_t>(index)];
    auto editor = objc::make<QNPhotoSizeEditController>();
    editor->setOperationType(photoeditor::PEPhotoEditOperationCrop);
    editor->setOption(ref_cast<TGBaseOption>(option));
    auto manager = QNPKImageManager::manager();
    // An image already edited opens the editor at once, with no library request.
    if (auto edited = model->editedImage()) {
        editor->setEditImage(edited);
        manager->setOriginalEditImage(edited);
        UIApplication::sharedApplication()->setStatusBarHidden(true);
        nav->pushViewControllerAnimated(editor, false);
        return;
    }
    // Otherwise the editor waits for the asset's full data; the picker is held weakly across the
    // request, and if the data is missing or cannot be decoded the editor is never pushed.
    Weak<QNPKImagePickerController> weakNav(nav.get());
    manager->requestImageDataForAsset(ref_cast<photos::PHAsset>(model->asset()),
        [weakNav, editor, manager](Ref<foundation::NSData> data, std::string const&, long, Ref<foundation::NSDictionary>) {
            auto image = data ? UIImage::imageWithData(data) : nullptr;
            if (!image)
                return;
            editor->setEditImage(image);
            manager->setOriginalEditImage(image);
            // The image is set on the editor in the request's callback, but the status bar and the
            // push happen on the main queue.
            dispatch::mainQueue().async([weakNav, editor] {
                if (auto nav = weakNav.lock()) {
                    UIApplication::sharedApplication()->setStatusBarHidden(true);
                    nav->pushViewControllerAnimated(editor, false);
                }
            });
        },
        nullptr);
}

void QNPKPhotoPickerController::previewButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    // With nothing selected there is nothing to preview, so the tap is ignored.
    if (!nav || nav->selectedModels().empty())
        return;
    // With no models the pager previews the selection.
    pushPhotoPrevireViewController(objc::make<QNPKPhotoPreviewController>());
}

void QNPKPhotoPickerController::originalPhotoButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    // When the manager allows only original images the toggle is inert; layoutBottomToolBar dims
    // the button to 0.4 in that case.
    if (QNPKImageManager::manager()->originImageOnly() || !m_originalPhotoButton)
        return;
    // The page's flag follows the button's new state, so whatever is delivered later reports the
    // full-image choice the button shows.
    m_originalPhotoButton->setSelected(!m_originalPhotoButton->isSelected());
    m_isSelectOriginalPhoto = m_originalPhotoButton->isSelected();
}

void QNPKPhotoPickerController::addLimitNotice(UIView& bar)
{
    // Laid out against the screen width in a 70-point band: the warning icon at x 10, the text
    // from x 40 with 120 points held back on the right, and the forward arrow 50 points from the
    // right edge. On a 375-point screen the text is 255 wide and the arrow starts at x 325.
    CGFloat const screen = UIScreen::mainScreen()->bounds().size.width;
    auto warning = objc::make<UIImageView>(UIImage::imageNamed("TamberloApi.bundle/limit_warning"));
    warning->setFrame({ { 10, 25 }, { 20, 20 } });
    bar.addSubview(warning);
    auto tips = objc::make<UILabel>();
    tips->setFrame({ { 40, 5 }, { screen - 120, 60 } });
    tips->setText(qnpkLocalizedStringForKey("Limit tips"));
    tips->setNumberOfLines(0);
    tips->setTextColor(toolbarColor(133, 133, 133));
    tips->setFont(UIFont::systemFontOfSize(14));
    // Both the text, through its tap recognizer, and the arrow button send goSystemSetting:, so
    // either opens the settings path.
    tips->setUserInteractionEnabled(true);
    auto tap = objc::make<UITapGestureRecognizer>();
    tap->initWithTarget(Ref<NSObject>(this), "goSystemSetting:");
    tips->addGestureRecognizer(tap);
    bar.addSubview(tips);
    auto forward = UIButton::buttonWithType(UIButtonTypeCustom);
    forward->setFrame({ { screen - 50, 15 }, { 40, 40 } });
    Ref<UIFont> font = UIFont::systemFontOfSize(20);
    // If the icon font cannot be loaded or created, the arrow title falls back to a 20-point
    // system font.
    if (auto name = H5CoreTool::dynamicLoadFont(QNIconFont::sharedInstance()->iconFontPath()))
        if (auto icon = UIFont::fontWithNameSize(*name, 20))
            font = icon;
    forward->titleLabel()->setFont(font);
    for (auto state : { UIControlStateNormal, UIControlStateHighlighted }) {
        forward->setTitle(kQNIconTextCodeForward, state);
        forward->setTitleColor(toolbarColor(133, 133, 133), state);
    }
    forward->addTarget(Ref<NSObject>(this), objc::Sel("goSystemSetting:"), UIControlEventTouchUpInside);
    bar.addSubview(forward);
}

void QNPKPhotoPickerController::configBottomToolBar()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    // With select buttons off the page builds no toolbar at all, and m_doneButton stays unset,
    // which makes the refresh and style steps return early.
    if (!nav || !nav->showSelectBtn())
        return;
    // A rebuild first detaches the old toolbar and its subviews so none are left on the view
    // twice.
    if (m_bottomToolBar) {
        for (auto const& sub : m_bottomToolBar->subviews())
            sub->removeFromSuperview();
        m_bottomToolBar->removeFromSuperview();
    }
    m_bottomToolBar = objc::make<UIView>();
    if (m_status == kLimitedAccessStatus)
        addLimitNotice(*m_bottomToolBar);

    m_previewButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_previewButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    m_previewButton->setTitle(nav->previewBtnTitleStr(), UIControlStateNormal);
    m_previewButton->setTitle(nav->previewBtnTitleStr(), UIControlStateDisabled);
    m_previewButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_previewButton->addTarget(Ref<NSObject>(this), objc::Sel("previewButtonClick"), UIControlEventTouchUpInside);

    // Cleared first so a rebuild without the full-image option leaves no old button for layout to
    // place.
    m_originalPhotoButton = nullptr;
    if (nav->allowPickingOriginalPhoto()) {
        m_originalPhotoButton = UIButton::buttonWithType(UIButtonTypeCustom);
        m_originalPhotoButton->setImage(imageNamedFromMyBundle("new_origin_unselected"), UIControlStateNormal);
        m_originalPhotoButton->setImage(imageNamedFromMyBundle("new_origin_selected"), UIControlStateSelected);
        m_originalPhotoButton->setImageEdgeInsets({ 0, -10, 0, 0 });
        m_originalPhotoButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
        m_originalPhotoButton->setTitle(nav->fullImageBtnTitleStr(), UIControlStateNormal);
        m_originalPhotoButton->setTitle(nav->fullImageBtnTitleStr(), UIControlStateSelected);
        m_originalPhotoButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        m_originalPhotoButton->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
        m_originalPhotoButton->setSelected(m_isSelectOriginalPhoto);
        m_originalPhotoButton->addTarget(Ref<NSObject>(this), objc::Sel("originalPhotoButtonClick"), UIControlEventTouchUpInside);
    }

    m_doneButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_doneButton->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    m_doneButton->setBackgroundColor(toolbarColor(40, 40, 40));
    m_doneButton->layer()->setCornerRadius(5);
    m_doneButton->addTarget(Ref<NSObject>(this), objc::Sel("doneButtonClick"), UIControlEventTouchUpInside);
    std::string const title = m_doneButtonTitle.empty() ? nav->doneBtnTitleStr() : m_doneButtonTitle;
    m_doneButton->setTitle(title, UIControlStateNormal);
    m_doneButton->setTitle(title, UIControlStateDisabled);
    m_doneButton->setTitleColor(nav->oKButtonTitleColorNormal(), UIControlStateNormal);
    m_doneButton->setTitleColor(nav->oKButtonTitleColorDisabled(), UIControlStateDisabled);
    // The done button is enabled when something is picked or the picker asks for it to stay
    // enabled.
    m_doneButton->setEnabled(!nav->selectedModels().empty() || nav->alwaysEnableDoneBtn());

    m_divideLine = objc::make<UIView>();
    m_bottomToolBar->addSubview(m_divideLine);
    m_bottomToolBar->addSubview(m_previewButton);
    m_bottomToolBar->addSubview(m_doneButton);
    if (m_originalPhotoButton)
        m_bottomToolBar->addSubview(m_originalPhotoButton);
    // In crop mode the toolbar is built but hidden and never added to the view.
    if (isCropMode()) {
        m_bottomToolBar->setHidden(true);
    } else {
        view()->addSubview(m_bottomToolBar);
        m_bottomToolBar->setHidden(false);
    }
    // The picker's UI hook gets the toolbar's views, with null where this page has none.
    // layoutBottomToolBar then sets their frames again and styleDoneButton resets the done
    // button's colour and title, so those changes by the hook do not last.
    if (nav->photoPickerPageUIConfigBlock)
        nav->photoPickerPageUIConfigBlock(m_collectionView, m_bottomToolBar, m_previewButton, m_originalPhotoButton, nullptr, m_doneButton,
            nullptr, nullptr, m_divideLine);
    doTraitCollectionWithUserInterfaceStyleChange();
    layoutBottomToolBar();
}

void QNPKPhotoPickerController::layoutBottomToolBar()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!m_bottomToolBar || !nav)
        return;
    // The toolbar sits on the bottom edge: for an 812-point view and an 84-point toolbar its top
    // is 728. With the navigation bar hidden it is raised further by the bar's height plus the
    // status bar's.
    CGRect const bounds = view()->bounds();
    CGFloat const height = toolBarHeight();
    CGFloat top = bounds.size.height - height;
    if (nav->isNavigationBarHidden())
        top -= UINavigationBar::kHeight + QNPKCommonTools::pk_statusBarHeight();
    m_bottomToolBar->setFrame({ { 0, top }, { bounds.size.width, height } });
    // The preview button is as wide as its title at 16 points plus 2, or zero wide, and so
    // untappable, when preview is off.
    CGFloat previewWidth = nav->allowPreview() ? pkTextWidth(nav->previewBtnTitleStr(), 16) + 2 : 0;
    if (!nav->showSelectBtn())
        previewWidth = 0;
    m_previewButton->setFrame({ { 10, m_status == kLimitedAccessStatus ? 73.0 : 3.0 }, { previewWidth, 44 } });
    // The row's centre line is the preview button's middle (it is 44 high): 25 normally, 95 under
    // limited access. The full-image and done buttons are centred on it.
    CGFloat const centreY = m_previewButton->frame().origin.y + 22;
    if (m_originalPhotoButton) {
        CGFloat const width = pkTextWidth(nav->fullImageBtnTitleStr(), 13) + 56;
        // The full-image button is centred horizontally, as wide as its title at 13 points plus 56
        // and 50 high, so with centre 25 its top is at 0.
        m_originalPhotoButton->setFrame({ { bounds.size.width / 2 - width / 2, centreY - 25 }, { width, 50 } });
        m_originalPhotoButton->setAlpha(QNPKImageManager::manager()->originImageOnly() ? 0.4 : 1);
    }
    styleDoneButton();
    m_divideLine->setFrame({ { 0, 0 }, { bounds.size.width, 1 } });
}

// The done button's look for the selection: green with the count, or grey.
void QNPKPhotoPickerController::styleDoneButton()
{
    auto nav = picker();
    if (!m_doneButton || !nav)
        return;
    // The look follows the button's enabled state, so callers set that state before calling.
    bool const enabled = m_doneButton->isEnabled();
    std::string title;
    CGFloat width;
    if (enabled) {
        m_doneButton->setBackgroundColor(toolbarColor(3, 184, 89));
        // With no custom title the enabled button shows the count, so a picker title "T" and two
        // picks read "T(2)"; a custom title is shown as it is in both states.
        title = m_doneButtonTitle.empty() ? nav->doneBtnTitleStr() + "(" + std::to_string(nav->selectedModels().size()) + ")" : m_doneButtonTitle;
        m_doneButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        width = 80;
    } else {
        m_doneButton->setBackgroundColor(toolbarColor(72, 72, 72));
        title = m_doneButtonTitle.empty() ? nav->doneBtnTitleStr() : m_doneButtonTitle;
        m_doneButton->setTitleColor(toolbarColor(40, 40, 40), UIControlStateDisabled);
        width = 60;
    }
    m_doneButton->setTitle(title, UIControlStateNormal);
    m_doneButton->setTitle(title, UIControlStateDisabled);
    CGFloat const centreY = m_previewButton ? m_previewButton->frame().origin.y + 22 : 22;
    // Placed 12 points from the right edge and centred on the preview row: enabled on a 375-point
    // view it spans x 283 to 363, y 8 to 42 when the centre is 25.
    m_doneButton->setFrame({ { view()->bounds().size.width - width - 12, centreY - 17 }, { width, 34 } });
}

void QNPKPhotoPickerController::refreshBottomToolBarStatus()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!m_doneButton || !nav)
        return;
    // The preview button is created together with the done button in configBottomToolBar, so it
    // exists whenever the done button does.
    m_doneButton->setEnabled(!nav->selectedModels().empty() || nav->alwaysEnableDoneBtn());
    m_previewButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    styleDoneButton();
}

void QNPKPhotoPickerController::doneButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    // One selection is delivered once: done again, from the toolbar or the pager, starts no
    // second run while the receiver still handles the first.
    if (!nav || (m_deliveredSelection && *m_deliveredSelection == nav->selectedAssetIds()))
        return;
    if (m_doneButton)
        m_doneButton->setEnabled(false);
    // The minimum is checked only when it is above zero; an empty selection with the done button
    // kept enabled passes when there is no minimum.
    long const count = static_cast<long>(nav->selectedModels().size());
    if (nav->minImagesCount() > 0 && count < nav->minImagesCount()) {
        nav->showAlertWithTitle(formatCount(qnpkLocalizedStringForKey("Select a minimum of %zd photos"), nav->minImagesCount()));
        return;
    }
    // Items no longer in the library are dropped before the selection is recorded and read.
    cleanIsNotExistImage();
    // Recorded before any photo arrives, so a second done for the same selection is refused even
    // while this run is still loading.
    m_deliveredSelection = nav->selectedAssetIds();
    auto const selected = nav->selectedModels();
    // An empty selection delivers three empty arrays and dismisses the picker.
    if (selected.empty()) {
        didGetAllPhotos(foundation::NSArray::create(), foundation::NSArray::create(), foundation::NSArray::create());
        nav->dismissViewControllerAnimatedCompletion(true, nullptr);
        return;
    }
    nav->showProgressHUD();
    // In asset-only mode no image is requested: the photos and infos arrays are empty and only the
    // assets go out, in selection order.
    if (nav->onlyReturnAsset()) {
        std::vector<Ref<NSObject>> assets;
        for (auto const& model : selected)
            assets.push_back(model->asset());
        didGetAllPhotos(foundation::NSArray::create(), foundation::NSArray::create(assets), foundation::NSArray::create());
        return;
    }
    auto collection = std::make_shared<Collection>();
    collection->photos.resize(selected.size());
    collection->assets.resize(selected.size());
    collection->infos.resize(selected.size());
    collection->filled.assign(selected.size(), false);
    // Any earlier run's closures keep their own Collection, so replacing this field does not
    // affect them.
    m_collection = collection;
    auto manager = QNPKImageManager::manager();
    // Read once for the whole run, so every photo in it is scaled to the same width.
    manager->setShouldFixOrientation(true);
    double const photoWidth = nav->photoWidth();
    Weak<QNPKPhotoPickerController> weakSelf(this);
    // Every slot is filled on the main queue, so the test that all are in cannot race; the result
    // goes out once every slot is filled, whatever the last cloud progress report said.
    auto fill = [weakSelf, collection](std::size_t i, Ref<NSObject> image, Ref<NSObject> asset, Ref<NSObject> info) {
        auto self = weakSelf.lock();
        // Ignores an answer for a slot already filled, or any answer after delivery; a missing
        // info becomes an empty dictionary so the infos array holds no null entries.
        if (!self || collection->delivered || collection->filled[i])
            return;
        collection->photos[i] = image;
        collection->assets[i] = asset;
        collection->infos[i] = info ? info : Ref<NSObject>(foundation::NSDictionary::create());
        collection->filled[i] = true;
        // Delivery waits until no slot is still empty; the last slot to fill hides the cloud alert
        // if one was shown and sends the three arrays.
        if (std::find(collection->filled.begin(), collection->filled.end(), false) != collection->filled.end())
            return;
        collection->delivered = true;
        if (auto nav = self->picker(); nav && collection->alert)
            nav->hideAlertView(collection->alert);
        self->didGetAllPhotos(foundation::NSArray::create(collection->photos), foundation::NSArray::create(collection->assets),
            foundation::NSArray::create(collection->infos));
    };
    for (std::size_t i = 0; i < selected.size(); ++i) {
        auto model = selected[i];
        auto asset = ref_cast<photos::PHAsset>(model->asset());
        manager->getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed(asset,
            [fill, i, model, photoWidth, manager](Ref<UIImage> image, Ref<foundation::NSDictionary> info, bool degraded) {
                // Degraded and null images are skipped: only the final image for the asset fills
                // its slot.
                if (degraded || !image)
                    return;
                if (auto edited = model->editedImage()) {
                    // The asset delivered is the one this save made, not the library's newest,
                    // which another save may have made meanwhile.
                    manager->savePhotoWithImageAssetCompletion(edited, [fill, i, edited, info](Ref<photos::PHAsset> saved, Ref<foundation::NSError> error) {
                        if (error || !saved) {
                            foundation::SystemLog::write(foundation::SystemLog::Level::error, "picker",
                                "error is " + (error ? error->description() : std::string("(no asset)")));
                            return;
                        }
                        dispatch::mainQueue().async([fill, i, edited, saved, info] { fill(i, edited, saved, info); });
                    });
                    return;
                }
                CGSize const size = image->size();
                // The height keeps the aspect ratio and is truncated: width 828 on a 3024 × 4032
                // image gives 828 × 4032 / 3024 = 1104. A zero-width image gets height 0.
                double const height = size.width > 0 ? std::trunc(photoWidth * size.height / size.width) : 0;
                auto scaled = QNPKImageManager::scaleImageToSize(image, { photoWidth, height });
                // Filling is queued on the main queue, which keeps every change to the shared
                // Collection on one thread.
                dispatch::mainQueue().async([fill, i, scaled, asset = model->asset(), info] { fill(i, scaled, asset, info); });
            },
            [weakSelf, collection](double progress, Ref<foundation::NSError>, Ref<foundation::NSDictionary>) {
                auto self = weakSelf.lock();
                auto nav = self ? self->picker() : nullptr;
                if (!nav || collection->delivered)
                    return;
                // The first report below 1 swaps the progress HUD for the cloud alert; because
                // alert then stays set, no later report in the run shows it again, even after one
                // reaching 1.
                if (progress < 1 && collection->noAlert && !collection->alert) {
                    nav->hideProgressHUD();
                    collection->alert = nav->showAlertWithTitle(qnpkLocalizedStringForKey("Synchronizing photos from iCloud"));
                    collection->noAlert = false;
                } else if (progress >= 1) {
                    collection->noAlert = true;
                }
            },
            true);
    }
}

void QNPKPhotoPickerController::didGetAllPhotos(Ref<foundation::NSArray> photos, Ref<foundation::NSArray> assets, Ref<foundation::NSArray> infos)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!nav)
        return;
    // With auto-dismiss the results go out only after the dismissal finishes, and then only if the
    // page still exists; without it they go out at once and the picker stays up.
    if (nav->autoDismiss()) {
        Weak<QNPKPhotoPickerController> weakSelf(this);
        nav->dismissViewControllerAnimatedCompletion(true, [weakSelf, photos, assets, infos] {
            if (auto self = weakSelf.lock())
                self->callDelegateMethodWithPhotos(photos, assets, infos);
        });
        return;
    }
    callDelegateMethodWithPhotos(photos, assets, infos);
}

void QNPKPhotoPickerController::callDelegateMethodWithPhotos(Ref<foundation::NSArray> photos, Ref<foundation::NSArray> assets,
    Ref<foundation::NSArray> infos)
{
    VX_CHECK_MAIN_THREAD();
    auto nav = picker();
    if (!nav)
        return;
    auto delegate = nav->pickerDelegate();
    Ref<NSObject> sender(nav);
    // The full-image choice is read when the results go out, not when done was tapped.
    bool const original = m_isSelectOriginalPhoto;
    // Video-only picking of a single item reports through the video hooks instead: the first photo
    // as the cover and the first asset, or null when an array is empty; the photo hooks are then
    // not called.
    if (!nav->allowPickingImage() && nav->allowPickingVideo() && nav->maxImagesCount() == 1) {
        auto cover = photos && photos->count() ? photos->objectAtIndex(0) : nullptr;
        auto asset = assets && assets->count() ? assets->objectAtIndex(0) : nullptr;
        objc::sendIfResponds(delegate.get(), "imagePickerController:didFinishPickingVideo:sourceAssets:isSelectOriginalPhoto:", sender, cover,
            asset, original);
        if (nav->didFinishPickingVideoHandle)
            nav->didFinishPickingVideoHandle(ref_cast<UIImage>(cover), asset);
        return;
    }
    // Both delegate forms are sent, each only if the delegate implements it, then both result
    // blocks run if set, so a receiver handling several of them gets the same result several
    // times.
    objc::sendIfResponds(delegate.get(), "imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:", sender,
        Ref<NSObject>(photos), Ref<NSObject>(assets), original);
    objc::sendIfResponds(delegate.get(), "imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:", sender,
        Ref<NSObject>(photos), Ref<NSObject>(assets), original, Ref<NSObject>(infos));
    if (nav->didFinishPickingPhotosHandle)
        nav->didFinishPickingPhotosHandle(photos, assets, original);
    if (nav->didFinishPickingPhotosWithInfosHandle)
        nav->didFinishPickingPhotosWithInfosHandle(photos, assets, original, infos);
}

}
