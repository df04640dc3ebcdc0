/*
 * Builds the pages of the photo preview pager on top of a shared base cell. The base cell keeps
 * the model. On the first call to ensureSubviews it starts hearing the pager's scroll notification
 * and calls the subclass's configSubviews. The photo and GIF pages call ensureSubviews from
 * previewView, so any use of the preview view builds it first. Each page sends its preview view's
 * taps back through runSingleTap to its own singleTapGestureBlock, the photo page also forwards
 * load progress, and layoutSubviews keeps the preview view the size of the page.
 */
#include "media/capture/picker/qnpk_asset_preview_cell.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_image_view.h"

namespace media {

OBJC_DEFINE_CLASS(QNPKAssetPreviewCell)
OBJC_DEFINE_CLASS(QNPKPhotoPreviewCell)
OBJC_DEFINE_CLASS(QNPKGifPreviewCell)

using namespace uikit;

// Registers the model property and the two overridable hooks under their selector names; each
// subclass's defineMethods adds only its own selectors.
void QNPKAssetPreviewCell::defineMethods(objc::ClassBuilder<QNPKAssetPreviewCell>& b)
{
    b.property("model", &QNPKAssetPreviewCell::model, &QNPKAssetPreviewCell::setModel);
    b.method("configSubviews", &QNPKAssetPreviewCell::configSubviews);
    b.method("photoPreviewCollectionViewDidScroll", &QNPKAssetPreviewCell::photoPreviewCollectionViewDidScroll);
}

QNPKAssetPreviewCell::QNPKAssetPreviewCell()
{
    setBackgroundColor(UIColor::blackColor());
}

// removeObserver with the page alone drops every registration the page made, which here is the
// scroll notification added in ensureSubviews.
QNPKAssetPreviewCell::~QNPKAssetPreviewCell() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

// The flag is set before configSubviews runs, so a previewView call made while the subviews are
// being built returns early instead of recursing; later calls do nothing, so the observer is added
// once.
void QNPKAssetPreviewCell::ensureSubviews()
{
    if (m_configured)
        return;
    m_configured = true;
    Weak<QNPKAssetPreviewCell> weak(this);
    // The block holds the page weakly and drops the notification once the page is gone; with a
    // null object filter, a post from any sender is heard.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, kPhotoPreviewCollectionViewDidScroll, nullptr, [weak](auto const&) {
        if (auto self = weak.lock())
            self->photoPreviewCollectionViewDidScroll();
    });
    configSubviews();
}

// Does nothing when no tap block has been set.
void QNPKAssetPreviewCell::runSingleTap() const
{
    if (singleTapGestureBlock)
        singleTapGestureBlock();
}

// Photo page.

void QNPKPhotoPreviewCell::defineMethods(objc::ClassBuilder<QNPKPhotoPreviewCell>& b)
{
    b.method("previewView", &QNPKPhotoPreviewCell::previewView);
    b.method("recoverSubviews", &QNPKPhotoPreviewCell::recoverSubviews);
}

// The first call builds the preview view through ensureSubviews; later calls return that same
// view.
Ref<QNPKPhotoPreviewView> QNPKPhotoPreviewCell::previewView()
{
    VX_CHECK_MAIN_THREAD();
    ensureSubviews();
    return m_previewView;
}

void QNPKPhotoPreviewCell::configSubviews()
{
    m_previewView = objc::make<QNPKPhotoPreviewView>();
    Weak<QNPKPhotoPreviewCell> weak(this);
    // The tap reaches the page's singleTapGestureBlock as it is when the tap happens, so setting
    // the block after the view is built still works.
    m_previewView->singleTapGestureBlock = [weak] {
        if (auto self = weak.lock())
            self->runSingleTap();
    };
    // Progress is dropped when the page is gone or has no progress block of its own.
    m_previewView->imageProgressUpdateBlock = [weak](double progress) {
        if (auto self = weak.lock(); self && self->imageProgressUpdateBlock)
            self->imageProgressUpdateBlock(progress);
    };
    addSubview(m_previewView);
}

void QNPKPhotoPreviewCell::setModel(Ref<QNPKAssetModel> model)
{
    // Stores the model first, then builds the view if needed; a null model stops here, leaving the
    // view showing whatever it had before.
    QNPKAssetPreviewCell::setModel(model);
    auto view = previewView();
    if (!model)
        return;
    auto asset = ref_cast<photos::PHAsset>(model->asset());
    // The zoom limit comes from the model's asset and is set on both paths below, whether or not
    // there is an edited image.
    view->scrollView()->setMaximumZoomScale(QNPKPhotoPreviewView::maximumZoomForAsset(asset.get()));
    if (auto edited = model->editedImage()) {
        // Sized at the next recoverSubviews, when the page comes into view.
        view->setAsset(nullptr);
        view->imageView()->setImage(edited);
        return;
    }
    view->setAsset(asset);
}

void QNPKPhotoPreviewCell::recoverSubviews()
{
    VX_CHECK_MAIN_THREAD();
    previewView()->recoverSubviews();
}

// Keeps the preview view filling the page; calling previewView here also builds the view if
// nothing else has.
void QNPKPhotoPreviewCell::layoutSubviews()
{
    QNPKAssetPreviewCell::layoutSubviews();
    previewView()->setFrame(bounds());
}

// GIF page.

void QNPKGifPreviewCell::defineMethods(objc::ClassBuilder<QNPKGifPreviewCell>& b)
{
    b.method("previewView", &QNPKGifPreviewCell::previewView);
    b.method("signleTapAction", &QNPKGifPreviewCell::signleTapAction);
}

Ref<QNPKPhotoPreviewView> QNPKGifPreviewCell::previewView()
{
    VX_CHECK_MAIN_THREAD();
    ensureSubviews();
    return m_previewView;
}

// Unlike the photo page, no progress block is forwarded; taps go through signleTapAction.
void QNPKGifPreviewCell::configSubviews()
{
    m_previewView = objc::make<QNPKPhotoPreviewView>();
    Weak<QNPKGifPreviewCell> weak(this);
    m_previewView->singleTapGestureBlock = [weak] {
        if (auto self = weak.lock())
            self->signleTapAction();
    };
    addSubview(m_previewView);
}

void QNPKGifPreviewCell::setModel(Ref<QNPKAssetModel> model)
{
    QNPKAssetPreviewCell::setModel(model);
    // Passes the model on to the preview view, a null one included, and leaves all loading to that
    // view.
    previewView()->setModel(std::move(model));
}

void QNPKGifPreviewCell::layoutSubviews()
{
    QNPKAssetPreviewCell::layoutSubviews();
    previewView()->setFrame(bounds());
}

}
