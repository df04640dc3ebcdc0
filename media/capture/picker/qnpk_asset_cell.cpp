/*
 * Draws one grid item and keeps its selection mark, kind bar, thumbnail and full-image download in
 * step with its model. Each subview accessor makes its view on first use through madeInAssetCell
 * and keeps only a weak reference, the parent view owning it; only the progress ring is held
 * strongly. setModel records the item's identifier, starts the thumbnail, sets the marks, applies
 * the kind through setType and starts or cancels the full image. layoutSubviews places every view
 * and reapplies setType and setShowSelectBtn. callBlock hands the views to the picker's hooks
 * after setModel and after layout.
 */
#include "media/capture/picker/qnpk_asset_cell.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/qnpk_image_picker_config.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/picker/qnpk_view_geometry.h"
#include "platform/avfoundation/av_asset.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_video_request_options.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_font.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace media {

OBJC_DEFINE_CLASS(QNPKAssetCell)

using namespace uikit;

namespace {

// Side of the tap square in the top-right corner that selects when previews are allowed.
constexpr CGFloat kSelectCorner = 44;
constexpr CGFloat kMarkSide = 24;
// Height of the bottom bar, and side of the video icon in it.
constexpr CGFloat kBarHeight = 17;
// Side of the progress ring, centred in the cell.
constexpr CGFloat kRingSide = 20;

Ref<photos::PHAsset> assetOf(QNPKAssetModel const* model)
{
    return model ? ref_cast<photos::PHAsset>(model->asset()) : nullptr;
}

// Returns the view still alive in slot; otherwise makes one, sets it up, adds it to parent and
// keeps it weakly. The parent's subview list keeps the view alive, so a view removed from its
// parent is made afresh on the next call.
template<class View>
Ref<View> madeInAssetCell(Weak<View>& slot, UIView& parent, std::function<void(View&)> const& setUp)
{
    if (auto view = slot.lock())
        return view;
    auto view = objc::make<View>();
    // Pictures and texts let touches through to the select button beneath them, as the
    // platform's image views and labels do.
    if constexpr (std::is_same_v<View, UIImageView> || std::is_same_v<View, UILabel>)
        view->setUserInteractionEnabled(false);
    setUp(*view);
    parent.addSubview(view);
    slot = view;
    return view;
}

}

void QNPKAssetCell::defineMethods(objc::ClassBuilder<QNPKAssetCell>& b)
{
    b.property("model", &QNPKAssetCell::model, &QNPKAssetCell::setModel);
    b.property("type", &QNPKAssetCell::type, &QNPKAssetCell::setType);
    b.property("index", &QNPKAssetCell::index, &QNPKAssetCell::setIndex);
    b.property("showSelectBtn", &QNPKAssetCell::showSelectBtn, &QNPKAssetCell::setShowSelectBtn);
    b.property("allowPickingGif", &QNPKAssetCell::allowPickingGif, &QNPKAssetCell::setAllowPickingGif);
    b.property("allowPickingMultipleVideo", &QNPKAssetCell::allowPickingMultipleVideo, &QNPKAssetCell::setAllowPickingMultipleVideo);
    b.property("allowPreview", &QNPKAssetCell::allowPreview, &QNPKAssetCell::setAllowPreview);
    b.property("useCachedImage", &QNPKAssetCell::useCachedImage, &QNPKAssetCell::setUseCachedImage);
    b.property("photoSelImage", &QNPKAssetCell::photoSelImage, &QNPKAssetCell::setPhotoSelImage);
    b.property("photoDefImage", &QNPKAssetCell::photoDefImage, &QNPKAssetCell::setPhotoDefImage);
    b.method("representedAssetIdentifier", &QNPKAssetCell::representedAssetIdentifier);
    b.method("selectPhotoButtonClick:", &QNPKAssetCell::selectPhotoButtonClick);
    b.method("requestBigImage", &QNPKAssetCell::requestBigImage);
    b.method("cancelBigImageRequest", &QNPKAssetCell::cancelBigImageRequest);
    b.method("hideProgressView", &QNPKAssetCell::hideProgressView);
    b.classMethod("getNewTimeFromDurationSecond:", &QNPKAssetCell::getNewTimeFromDurationSecond);
}

std::string QNPKAssetCell::getNewTimeFromDurationSecond(long seconds) { return QNPKImageManager::getNewTimeFromDurationSecond(seconds); }

// Subviews.

Ref<UIImageView> QNPKAssetCell::imageView()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAssetCell<UIImageView>(m_imageView, *contentView(), [&](UIImageView& view) {
        view.setContentMode(UIViewContentModeScaleAspectFill);
        view.setClipsToBounds(true);
        // Uses the bounds at the moment of creation; layoutSubviews sets the frame again on every
        // pass.
        view.setFrame(bounds());
    });
}

Ref<UIImageView> QNPKAssetCell::selectImageView()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAssetCell<UIImageView>(m_selectImageView, *contentView(), [](UIImageView& view) {
        view.setContentMode(UIViewContentModeCenter);
        view.setClipsToBounds(true);
    });
}

Ref<UILabel> QNPKAssetCell::indexLabel()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAssetCell<UILabel>(m_indexLabel, *contentView(), [](UILabel& label) {
        label.setFont(UIFont::systemFontOfSize(14));
        label.setTextColor(UIColor::whiteColor());
        label.setTextAlignment(NSTextAlignmentCenter);
    });
}

Ref<UIView> QNPKAssetCell::bottomView()
{
    VX_CHECK_MAIN_THREAD();
    // Hidden until an item's kind shows it, so that an item that leaves it alone shows none.
    return madeInAssetCell<UIView>(m_bottomView, *contentView(), [](UIView& view) {
        view.setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
        view.setHidden(true);
    });
}

Ref<UILabel> QNPKAssetCell::timeLength()
{
    VX_CHECK_MAIN_THREAD();
    // The length label and the video icon live in the bottom bar, so asking for either also makes
    // the bar.
    return madeInAssetCell<UILabel>(m_timeLength, *bottomView(), [](UILabel& label) {
        label.setFont(UIFont::boldSystemFontOfSize(11));
        label.setTextColor(UIColor::whiteColor());
        label.setTextAlignment(NSTextAlignmentRight);
    });
}

Ref<UIImageView> QNPKAssetCell::videoImgView()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAssetCell<UIImageView>(m_videoImgView, *bottomView(), [](UIImageView& view) { view.setImage(imageNamedFromMyBundle("VideoSendIcon")); });
}

Ref<UIButton> QNPKAssetCell::selectPhotoButton()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAssetCell<UIButton>(m_selectPhotoButton, *contentView(), [&](UIButton& button) {
        // Taps end in this cell's selectPhotoButtonClick:.
        button.addTarget(Ref<NSObject>(this), objc::Sel("selectPhotoButtonClick:"), UIControlEventTouchUpInside);
    });
}

Ref<UIButton> QNPKAssetCell::cannotSelectLayerButton()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAssetCell<UIButton>(m_cannotSelectLayerButton, *contentView(), [](UIButton&) { });
}

Ref<QNPKProgressView> QNPKAssetCell::progressView()
{
    VX_CHECK_MAIN_THREAD();
    // Added to the cell itself, after its content view, so the ring lies above everything the
    // content view holds.
    if (!m_progressView) {
        m_progressView = objc::make<QNPKProgressView>();
        m_progressView->setHidden(true);
        addSubview(m_progressView);
    }
    return m_progressView;
}

// The model.

void QNPKAssetCell::setModel(Ref<QNPKAssetModel> model)
{
    VX_CHECK_MAIN_THREAD();
    m_model = std::move(model);
    auto manager = QNPKImageManager::manager();
    auto asset = assetOf(m_model.get());
    // Recorded before the thumbnail request, whose deliveries are compared against it; no asset
    // gives an empty identifier.
    m_representedAssetIdentifier = asset ? manager->getAssetIdentifier(asset) : std::string();
    showThumbnail(m_model);

    bool const selected = m_model && m_model->isSelected();
    selectPhotoButton()->setSelected(selected);
    selectImageView()->setImage(selected ? m_photoSelImage : m_photoDefImage);
    // The number shows only on a selected item.
    indexLabel()->setHidden(!selected);
    setType(m_model ? m_model->type() : QNPKAssetMediaTypePhoto);
    // An item the manager calls not selectable loses its button and mark. This is checked after
    // setType, which shows them for most kinds, and only while the mark is visible.
    if (asset && !manager->isPhotoSelectableWithAsset(asset) && !selectImageView()->isHidden()) {
        selectPhotoButton()->setHidden(true);
        selectImageView()->setHidden(true);
    }
    // A selected item downloads its full image in advance; an unselected one cancels any download
    // left from the cell's previous item.
    if (selected)
        requestBigImage();
    else
        cancelBigImageRequest();
    // The bounce plays once: the flag is cleared so a reused cell showing the model again does not
    // replay it.
    if (m_model && m_model->needOscillatoryAnimation()) {
        showOscillatoryAnimationWithLayer(selectImageView()->layer(), 0);
        m_model->setNeedOscillatoryAnimation(false);
    }
    // The next layout pass places the views for the new kind and applies it again.
    setNeedsLayout();
    callBlock(assetCellDidSetModelBlock);
}

void QNPKAssetCell::showThumbnail(Ref<QNPKAssetModel> const& model)
{
    if (!model)
        return;
    // An edited image wins over everything and needs no request; a cached one is used only when
    // the cell allows cached images.
    if (auto edited = model->editedImage()) {
        imageView()->setImage(edited);
        return;
    }
    if (m_useCachedImage && model->cachedImage()) {
        imageView()->setImage(model->cachedImage());
        return;
    }
    // Clearing the cache first means the model keeps only what this request delivers.
    model->setCachedImage(nullptr);
    auto asset = assetOf(model.get());
    if (!asset)
        return;
    auto manager = QNPKImageManager::manager();
    std::string const identifier = manager->getAssetIdentifier(asset);
    Weak<QNPKAssetCell> weakSelf(this);
    Weak<QNPKAssetModel> weakModel(model.get());
    // Asks at the cell's width, with no progress handler and no network access; the returned ID is
    // kept for cancelling.
    std::int32_t const request = manager->getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(asset,
        bounds().size.width,
        [weakSelf, weakModel, identifier](Ref<UIImage> image, Ref<foundation::NSDictionary>, bool isDegraded) {
            auto self = weakSelf.lock();
            // A late delivery for the asset the cell showed before: its request is over or was
            // cancelled, and the cell's pending request is the new asset's, so it stays.
            if (!self || self->m_representedAssetIdentifier != identifier)
                return;
            self->imageView()->setImage(image);
            if (auto shown = weakModel.lock())
                shown->setCachedImage(image);
            // A degraded delivery leaves the request running. Only the final image hides the ring
            // and clears the ID, so no later start cancels a finished request.
            if (!isDegraded) {
                self->hideProgressView();
                self->m_imageRequestID = 0;
            }
        },
        nullptr, false);
    // The previous thumbnail request is cancelled only when both IDs are nonzero and differ; equal
    // IDs leave it running.
    if (request && m_imageRequestID && request != m_imageRequestID)
        photos::PHImageManager::defaultManager()->cancelImageRequest(m_imageRequestID);
    m_imageRequestID = request;
}

// Called by setModel and on every layout pass; each kind decides the button and mark, the bar and
// what the bar holds.
void QNPKAssetCell::setType(unsigned long type)
{
    VX_CHECK_MAIN_THREAD();
    m_type = type;
    auto button = selectPhotoButton();
    auto mark = selectImageView();
    auto showMarks = [&](bool shown) {
        button->setHidden(!shown);
        mark->setHidden(!shown);
    };
    switch (type) {
    case QNPKAssetMediaTypePhoto:
    case QNPKAssetMediaTypeLivePhoto:
        showMarks(true);
        bottomView()->setHidden(true);
        break;
    case QNPKAssetMediaTypeGif:
        showMarks(true);
        // A GIF shows the bar only when GIFs can be picked; the label then reads GIF from x 5,
        // left-aligned, with no icon.
        bottomView()->setHidden(!m_allowPickingGif);
        if (m_allowPickingGif) {
            timeLength()->setText("GIF");
            videoImgView()->setHidden(true);
            setQnpkLeft(*timeLength(), 5);
            timeLength()->setTextAlignment(NSTextAlignmentLeft);
        }
        break;
    case QNPKAssetMediaTypeVideo:
        showMarks(true);
        bottomView()->setHidden(false);
        videoImgView()->setHidden(false);
        timeLength()->setText(m_model ? m_model->timeLength() : std::string());
        // The length starts at the icon's right edge; a slow-motion video then asks for its real
        // length.
        setQnpkLeft(*timeLength(), qnpkRight(*videoImgView()));
        timeLength()->setTextAlignment(NSTextAlignmentRight);
        if (m_model && m_model->isSlowMotionVideo())
            requestSlowMotionLength();
        break;
    default:
        // Any other kind keeps its marks only when several videos may be picked, and never shows
        // the bar.
        if (m_allowPickingMultipleVideo) {
            showMarks(true);
            bottomView()->setHidden(true);
        } else {
            showMarks(false);
        }
        break;
    }
}

void QNPKAssetCell::requestSlowMotionLength()
{
    auto asset = assetOf(m_model.get());
    // Every layout pass reaches here through setType, and m_lengthAskedFor lets each model ask
    // only once. Because the reference is weak, a freed model never matches a new one.
    if (!asset || m_lengthAskedFor.lock() == m_model)
        return;
    m_lengthAskedFor = m_model;
    // The picker's image manager keeps no caching manager of its own, so the cell asks the
    // library's; a request through an absent one would never answer.
    if (!m_cachingImageManager)
        m_cachingImageManager = objc::make<photos::PHCachingImageManager>();
    auto options = objc::make<photos::PHVideoRequestOptions>();
    options->setNetworkAccessAllowed(true);
    Weak<QNPKAssetCell> weakSelf(this);
    Weak<QNPKAssetModel> weakModel(m_model.get());
    m_cachingImageManager->requestPlayerItemForVideo(asset, options,
        [weakSelf, weakModel](Ref<avfoundation::AVPlayerItem> item, Ref<foundation::NSDictionary>) {
            // An item knows its length only once it has loaded; its movie knows it already.
            double seconds = 0;
            if (item && item->asset())
                seconds = avfoundation::CMTimeGetSeconds(item->asset()->duration());
            // A movie length that is infinite or NaN falls back to the item's own; NaN from both
            // drops the answer.
            if (item && !std::isfinite(seconds))
                seconds = avfoundation::CMTimeGetSeconds(item->duration());
            if (std::isnan(seconds))
                return;
            // Rounded up to whole seconds: 12.3 s gives 13.
            std::string const text = getNewTimeFromDurationSecond(static_cast<long>(std::ceil(seconds)));
            // Models and views are the main thread's.
            dispatch::mainQueue().async([weakSelf, weakModel, text] {
                auto model = weakModel.lock();
                if (!model)
                    return;
                // The model keeps the length even if the cell has moved on; the label changes only
                // while the cell still shows that model.
                model->setTimeLength(text);
                auto self = weakSelf.lock();
                if (self && self->m_model == model)
                    self->timeLength()->setText(text);
            });
        });
}

void QNPKAssetCell::setIndex(long index)
{
    VX_CHECK_MAIN_THREAD();
    m_index = index;
    indexLabel()->setText(std::to_string(index));
    // Raised so the number stays above the other content views.
    contentView()->bringSubviewToFront(indexLabel());
}

void QNPKAssetCell::setShowSelectBtn(bool show)
{
    VX_CHECK_MAIN_THREAD();
    m_showSelectBtn = show;
    // Only visible controls are hidden; show true never brings back a control that its kind or
    // state hid.
    if (auto button = selectPhotoButton(); !button->isHidden())
        button->setHidden(!show);
    if (auto mark = selectImageView(); !mark->isHidden())
        mark->setHidden(!show);
}

void QNPKAssetCell::setAllowPreview(bool allow)
{
    VX_CHECK_MAIN_THREAD();
    m_allowPreview = allow;
    // The flag changes the select button's tap area at the next layout.
    setNeedsLayout();
}

// Taps and the full image.

void QNPKAssetCell::selectPhotoButtonClick(Ref<NSObject>)
{
    VX_CHECK_MAIN_THREAD();
    auto button = selectPhotoButton();
    // The block runs first and gets the button's state from before the tap. The state is read
    // again afterwards, so whatever the block changes decides the mark image and the download.
    if (didSelectPhotoBlock)
        didSelectPhotoBlock(button->isSelected());
    bool const selected = button->isSelected();
    selectImageView()->setImage(selected ? m_photoSelImage : m_photoDefImage);
    if (selected) {
        auto config = QNPKImagePickerConfig::sharedInstance();
        // The bounce plays only when neither the index nor the cannot-select cover is shown.
        if (!config->showSelectedIndex() && !config->showPhotoCannotSelectLayer())
            showOscillatoryAnimationWithLayer(selectImageView()->layer(), 0);
        requestBigImage();
    } else {
        cancelBigImageRequest();
    }
}

void QNPKAssetCell::requestBigImage()
{
    VX_CHECK_MAIN_THREAD();
    // A new request replaces any running one, which is cancelled through the library's default
    // image manager.
    if (m_bigImageRequestID)
        photos::PHImageManager::defaultManager()->cancelImageRequest(m_bigImageRequestID);
    auto asset = assetOf(m_model.get());
    if (!asset)
        return;
    Weak<QNPKAssetCell> weakSelf(this);
    m_bigImageRequestID = QNPKImageManager::manager()->requestImageDataForAsset(asset,
        [weakSelf](Ref<foundation::NSData>, std::string const&, long, Ref<foundation::NSDictionary>) {
            if (auto self = weakSelf.lock())
                self->hideProgressView();
        },
        [weakSelf](double progress, Ref<foundation::NSError>, Ref<foundation::NSDictionary>) {
            if (auto self = weakSelf.lock())
                self->bigImageProgress(progress, nullptr);
        });
}

void QNPKAssetCell::bigImageProgress(double progress, bool*)
{
    // A progress report for an item no longer selected cancels the download instead of drawing it.
    if (!m_model || !m_model->isSelected()) {
        cancelBigImageRequest();
        return;
    }
    auto ring = progressView();
    ring->setHidden(false);
    // At least 0.02, so the ring shows from the start: a progress of 0 draws 0.02. The thumbnail
    // stays dimmed to 0.4 after the ring hides at 1, until completion calls hideProgressView.
    ring->setProgress(std::max(progress, 0.02));
    imageView()->setAlpha(0.4);
    if (progress >= 1)
        ring->setHidden(true);
}

void QNPKAssetCell::cancelBigImageRequest()
{
    VX_CHECK_MAIN_THREAD();
    if (m_bigImageRequestID)
        photos::PHImageManager::defaultManager()->cancelImageRequest(m_bigImageRequestID);
    // Cleared so that a later requestBigImage does not cancel an ID that has already ended.
    m_bigImageRequestID = 0;
    hideProgressView();
}

void QNPKAssetCell::hideProgressView()
{
    VX_CHECK_MAIN_THREAD();
    // Without a ring no download was shown, so the thumbnail's opacity is left as it is.
    if (!m_progressView)
        return;
    m_progressView->setHidden(true);
    imageView()->setAlpha(1);
}

// Layout.

void QNPKAssetCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    CGFloat const w = bounds().size.width;
    CGFloat const h = bounds().size.height;
    cannotSelectLayerButton()->setFrame(bounds());
    // With previews allowed, only the 44-point top-right corner selects and the rest of the cell's
    // taps go to the grid; otherwise the whole cell selects.
    selectPhotoButton()->setFrame(m_allowPreview ? CGRect { { w - kSelectCorner, 0 }, { kSelectCorner, kSelectCorner } } : bounds());
    auto mark = selectImageView();
    // The 24-point mark sits 3 points from the top and from the right edge (w − 27 + 24 = w − 3).
    mark->setFrame({ { w - 27, 3 }, { kMarkSide, kMarkSide } });
    auto image = mark->image();
    // An image up to 27 points wide is drawn at its own size, centred; a wider one is scaled down
    // to fit.
    mark->setContentMode(!image || image->size().width <= 27 ? UIViewContentModeCenter : UIViewContentModeScaleAspectFit);
    indexLabel()->setFrame(mark->frame());
    imageView()->setFrame(bounds());
    // Both coordinates use the width, so the ring is centred in a square cell.
    progressView()->setFrame({ { (w - kRingSide) / 2, (w - kRingSide) / 2 }, { kRingSide, kRingSide } });
    bottomView()->setFrame({ { 0, h - kBarHeight }, { w, kBarHeight } });
    videoImgView()->setFrame({ { 8, 0 }, { kBarHeight, kBarHeight } });
    CGFloat const iconRight = qnpkRight(*videoImgView());
    // The label runs from the icon's right edge to 5 points short of the cell's. With the icon at
    // x 8 and 17 wide, a 100-wide cell gives the label x 25 and width 70.
    timeLength()->setFrame({ { iconRight, 0 }, { w - iconRight - 5, kBarHeight } });
    // Reapplied after the frames: the GIF case moves the label to x 5, which the frame set above
    // would otherwise undo.
    setType(m_type);
    setShowSelectBtn(m_showSelectBtn);
    // Raised in this order, so the index label ends on top, over the mark, the button, the cover
    // and the bar.
    for (Ref<UIView> view : std::initializer_list<Ref<UIView>> { bottomView(), cannotSelectLayerButton(), selectPhotoButton(), mark, indexLabel() })
        contentView()->bringSubviewToFront(view);
    callBlock(assetCellDidLayoutSubviewsBlock);
}

void QNPKAssetCell::callBlock(ViewsBlock const& block)
{
    // Calling a hook makes any of the passed views that do not exist yet.
    if (block)
        block(Ref<QNPKAssetCell>(this), imageView(), selectImageView(), indexLabel(), bottomView(), timeLength(), videoImgView());
}

}
