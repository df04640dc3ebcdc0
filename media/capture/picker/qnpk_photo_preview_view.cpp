/*
 * Fits a library photo to the page's width inside a zoomable scroll view and loads it through the
 * shared image manager. setModel picks the path: loadGif for a GIF, setAsset for anything else.
 * Both cancel the outstanding request, then store the new asset and request id; every later
 * delivery and progress report checks that asset before touching the view. Each arriving image
 * goes through showImage, which refits the container via resizeSubviews. layoutSubviews and
 * recoverSubviews reset the zoom to 1 first, since the fitting assumes an unzoomed scroll view,
 * and while zoomed scrollViewDidZoom keeps a small image centred.
 */
#include "media/capture/picker/qnpk_photo_preview_view.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_animated_gif.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_image.h"

#include <algorithm>
#include <cmath>

namespace media {

OBJC_DEFINE_CLASS(QNPKPhotoPreviewView)

using namespace uikit;

// The selector names must match those given to the tap recognizers in the constructor and those
// the scroll view calls on its delegate, or the platform finds no method to run.
void QNPKPhotoPreviewView::defineMethods(objc::ClassBuilder<QNPKPhotoPreviewView>& b)
{
    b.property("model", &QNPKPhotoPreviewView::model, &QNPKPhotoPreviewView::setModel);
    b.property("asset", &QNPKPhotoPreviewView::asset, &QNPKPhotoPreviewView::setAsset);
    b.method("imageRequestID", &QNPKPhotoPreviewView::imageRequestID);
    b.method("scrollView", &QNPKPhotoPreviewView::scrollView);
    b.method("imageContainerView", &QNPKPhotoPreviewView::imageContainerView);
    b.method("imageView", &QNPKPhotoPreviewView::imageView);
    b.method("progressView", &QNPKPhotoPreviewView::progressView);
    b.method("recoverSubviews", &QNPKPhotoPreviewView::recoverSubviews);
    b.method("resizeSubviews", &QNPKPhotoPreviewView::resizeSubviews);
    b.method("viewForZoomingInScrollView:", &QNPKPhotoPreviewView::viewForZoomingInScrollView);
    b.method("scrollViewDidZoom:", &QNPKPhotoPreviewView::scrollViewDidZoom);
    b.method("singleTap:", &QNPKPhotoPreviewView::singleTapAction);
    b.method("doubleTap:", &QNPKPhotoPreviewView::doubleTapAction);
}

QNPKPhotoPreviewView::QNPKPhotoPreviewView()
{
    m_scrollView = objc::make<UIScrollView>();
    m_scrollView->setBouncesZoom(true);
    m_scrollView->setMinimumZoomScale(1);
    m_scrollView->setMaximumZoomScale(kDefaultMaximumZoom);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(true);
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_scrollView->setDelaysContentTouches(false);
    m_scrollView->setCanCancelContentTouches(true);
    m_scrollView->setAlwaysBounceVertical(false);
    m_scrollView->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentNever);
    addSubview(m_scrollView);

    m_imageContainerView = objc::make<UIView>();
    m_imageContainerView->setClipsToBounds(true);
    m_imageContainerView->setContentMode(UIViewContentModeScaleAspectFill);
    m_scrollView->addSubview(m_imageContainerView);

    m_imageView = objc::make<UIImageView>();
    m_imageView->setBackgroundColor(UIColor::colorWithWhite(1, 0.5));
    m_imageView->setContentMode(UIViewContentModeScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageContainerView->addSubview(m_imageView);

    m_singleTap = objc::make<UITapGestureRecognizer>();
    m_singleTap->initWithTarget(Ref<NSObject>(this), objc::Sel("singleTap:"));
    m_doubleTap = objc::make<UITapGestureRecognizer>();
    m_doubleTap->initWithTarget(Ref<NSObject>(this), objc::Sel("doubleTap:"));
    m_doubleTap->setNumberOfTapsRequired(2);
    m_singleTap->requireGestureRecognizerToFail(m_doubleTap);
    addGestureRecognizer(m_singleTap);
    addGestureRecognizer(m_doubleTap);

    m_progressView = objc::make<QNPKProgressView>();
    m_progressView->setHidden(true);
    addSubview(m_progressView);
}

void QNPKPhotoPreviewView::layoutSubviews()
{
    UIView::layoutSubviews();
    // The delegate is set here, not in the constructor, where the view cannot be held yet.
    m_scrollView->setDelegate(Ref<NSObject>(this));
    CGSize const size = bounds().size;
    // Example: a page 375 wide gives a scroll view 355 wide at x 10, the full page height tall.
    m_scrollView->setFrame({ { 10, 0 }, { size.width - 20, size.height } });
    m_progressView->setFrame({ { (size.width - 40) / 2, (size.height - 40) / 2 }, { 40, 40 } });
    // Every layout pass drops any zoom and refits the image, so a rotation or resize never keeps a
    // stale fit.
    recoverSubviews();
}

void QNPKPhotoPreviewView::recoverSubviews()
{
    VX_CHECK_MAIN_THREAD();
    m_scrollView->setDelegate(Ref<NSObject>(this));
    // The zoom goes back to 1 before resizing because the frames and content size below are
    // computed for an unzoomed scroll view.
    m_scrollView->setZoomScaleAnimated(1, false);
    resizeSubviews();
}

void QNPKPhotoPreviewView::resizeSubviews()
{
    VX_CHECK_MAIN_THREAD();
    CGFloat const sw = m_scrollView->bounds().size.width;
    CGFloat const h = bounds().size.height;
    auto const image = m_imageView->image();
    CGSize const imageSize = image ? image->size() : CGSize {};
    CGRect container { { 0, 0 }, { sw, 0 } };
    // The image counts as taller when its height-to-width ratio beats the page's; then it fills
    // the width and scrolls vertically. Example: scroll width 355, page 667, image 1000x3000 has
    // ratio 3 against about 1.88, so the container is floor(3000 / (1000 / 355)) = 1065 high at y
    // 0.
    bool const taller = imageSize.width > 0 && sw > 0 && imageSize.height / imageSize.width > h / sw;
    if (taller) {
        container.size.height = std::floor(imageSize.height / (imageSize.width / sw));
    } else {
        // Example: a 4000x3000 image gives 0.75 * 355 = 266.25, floored to 266, then centred at
        // 333.5 - 133 = 200.5.
        double height = imageSize.height / imageSize.width * sw;
        // With no image the size is 0x0 and the ratio is NaN, which fails this test, so the
        // container takes the whole page height; a height under one point does the same.
        if (!(height >= 1))
            height = h;
        container.size.height = std::floor(height);
        container.origin.y = h / 2 - container.size.height / 2;
    }
    // A rounding point more than the page would let it scroll for nothing.
    if (container.size.height > h && container.size.height - h <= 1) {
        container.size.height = h;
        // A centred container taller than the page would have a negative origin, so it is moved to
        // the top.
        if (!taller)
            container.origin.y = 0;
    }
    m_imageContainerView->setFrame(container);
    // The content is never shorter than the page, so a short, centred container stays inside the
    // scrollable area.
    m_scrollView->setContentSize({ sw, std::max(container.size.height, h) });
    m_scrollView->setContentOffset({ 0, 0 });
    // Vertical bounce only where the image is taller than the page and can actually scroll.
    m_scrollView->setAlwaysBounceVertical(container.size.height > h);
    m_imageView->setFrame(m_imageContainerView->bounds());
}

void QNPKPhotoPreviewView::scrollViewDidZoom(Ref<UIScrollView>)
{
    VX_CHECK_MAIN_THREAD();
    refreshContainerCentre();
}

void QNPKPhotoPreviewView::refreshContainerCentre()
{
    CGSize const content = m_scrollView->contentSize();
    CGFloat const sw = m_scrollView->bounds().size.width;
    CGFloat const h = bounds().size.height;
    // Adds half the spare space when the zoomed content is narrower or shorter than the view,
    // keeping the image centred; once larger, the centre is just the content's middle. Example:
    // 355x266 content on a 667 page gives y = 133 + 200.5 = 333.5.
    CGFloat const x = content.width / 2 + std::max<CGFloat>(0, (sw - content.width) / 2);
    CGFloat const y = content.height / 2 + std::max<CGFloat>(0, (h - content.height) / 2);
    m_imageContainerView->setCenter({ x, y });
}

void QNPKPhotoPreviewView::singleTapAction(Ref<NSObject>)
{
    VX_CHECK_MAIN_THREAD();
    if (singleTapGestureBlock)
        singleTapGestureBlock();
}

void QNPKPhotoPreviewView::doubleTapAction(Ref<NSObject> sender)
{
    VX_CHECK_MAIN_THREAD();
    // A second double tap while zoomed in returns to 1 wherever it lands.
    if (m_scrollView->zoomScale() > 1) {
        m_scrollView->setZoomScaleAnimated(1, true);
        return;
    }
    auto const* recognizer = dynamic_cast<UIGestureRecognizer const*>(sender.get());
    if (!recognizer)
        return;
    CGPoint const touch = recognizer->locationInView(m_imageView);
    // A rect of the scroll view's size divided by the maximum zoom, centred on the touch, makes
    // zoomToRect land exactly at that zoom: 355x667 at 2.5 gives a rect of 142x266.8.
    CGFloat const zoom = m_scrollView->maximumZoomScale();
    // The scroll view's size, not the page's: the page's 20 margin points would stop short of the maximum.
    CGFloat const w = m_scrollView->bounds().size.width / zoom;
    CGFloat const hh = m_scrollView->bounds().size.height / zoom;
    m_scrollView->zoomToRect({ { touch.x - w / 2, touch.y - hh / 2 }, { w, hh } }, true);
}

CGFloat QNPKPhotoPreviewView::maximumZoomForAsset(photos::PHAsset const* asset)
{
    if (!asset || asset->pixelHeight() <= 0)
        return kDefaultMaximumZoom;
    double const aspect = static_cast<double>(asset->pixelWidth()) / static_cast<double>(asset->pixelHeight());
    // A null asset or a zero height keeps the default. Wider than 3:2, the maximum grows with the
    // aspect: a 3000x1000 photo (aspect 3) gets 2.5 * 3 / 1.5 = 5.
    return aspect > 1.5 ? kDefaultMaximumZoom * aspect / 1.5 : kDefaultMaximumZoom;
}

void QNPKPhotoPreviewView::showImage(Ref<UIImage> image)
{
    m_imageView->setImage(std::move(image));
    // Every image, still or animated, refits the layout to its own size.
    resizeSubviews();
}

void QNPKPhotoPreviewView::setAsset(Ref<photos::PHAsset> asset)
{
    VX_CHECK_MAIN_THREAD();
    // A non-zero id marks a request still running; zero means there is nothing to cancel.
    if (m_asset && m_imageRequestID != 0)
        photos::PHImageManager::defaultManager()->cancelImageRequest(m_imageRequestID);
    m_asset = asset;
    m_imageRequestID = 0;
    if (!asset)
        return;
    Weak<QNPKPhotoPreviewView> weak(this);
    m_imageRequestID = QNPKImageManager::manager()->getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed(asset,
        [weak, asset](Ref<UIImage> image, Ref<foundation::NSDictionary>, bool isDegraded) {
            auto self = weak.lock();
            // A delivery for an asset that was replaced meanwhile is dropped.
            if (!self || self->m_asset != asset)
                return;
            self->showImage(std::move(image));
            self->m_progressView->setHidden(true);
            if (self->imageProgressUpdateBlock)
                self->imageProgressUpdateBlock(1);
            // A degraded image keeps the id, so a newer asset can still cancel the request that is
            // running for the full image.
            if (!isDegraded)
                self->m_imageRequestID = 0;
        },
        [weak, asset](double progress, Ref<foundation::NSError>, Ref<foundation::NSDictionary>) {
            if (auto self = weak.lock())
                self->progressArrived(asset, progress);
        },
        true);
}

void QNPKPhotoPreviewView::progressArrived(Ref<photos::PHAsset> const& asset, double progress)
{
    if (m_asset != asset)
        return;
    m_progressView->setHidden(false);
    bringSubviewToFront(m_progressView);
    // The ring never shows less than 2%, so a download that has just started is still visible: 0
    // shows as 0.02.
    double const shown = std::max(progress, kLeastProgress);
    m_progressView->setProgress(shown);
    // Only completion hides the ring and clears the id; partial progress goes to
    // imageProgressUpdateBlock.
    if (shown < 1) {
        if (imageProgressUpdateBlock)
            imageProgressUpdateBlock(shown);
        return;
    }
    m_progressView->setHidden(true);
    m_imageRequestID = 0;
}

void QNPKPhotoPreviewView::setModel(Ref<QNPKAssetModel> model)
{
    VX_CHECK_MAIN_THREAD();
    m_model = model;
    // The zoom is reset for each model, nil included, so the next page never opens zoomed.
    m_scrollView->setZoomScaleAnimated(1, false);
    if (!model)
        return;
    auto asset = ref_cast<photos::PHAsset>(model->asset());
    // Only the GIF type takes its own path; every other type, whatever it is, goes through
    // setAsset.
    if (model->type() == QNPKAssetMediaTypeGif) {
        loadGif(asset);
        return;
    }
    setAsset(asset);
}

void QNPKPhotoPreviewView::loadGif(Ref<photos::PHAsset> const& asset)
{
    if (m_asset && m_imageRequestID != 0)
        photos::PHImageManager::defaultManager()->cancelImageRequest(m_imageRequestID);
    m_asset = asset;
    m_imageRequestID = 0;
    if (!asset)
        return;
    Weak<QNPKPhotoPreviewView> weak(this);
    auto* manager = QNPKImageManager::manager().get();
    // The still is requested with no progress handler and without cloud access, so the ring never
    // shows for a GIF.
    m_imageRequestID = manager->getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed(asset,
        [weak, asset](Ref<UIImage> image, Ref<foundation::NSDictionary>, bool) {
            auto self = weak.lock();
            if (!self || self->m_asset != asset)
                return;
            self->showImage(std::move(image));
            // The full data is fetched only after a still has arrived; its request id is not kept,
            // so setAsset or loadGif cannot cancel it.
            QNPKImageManager::manager()->getOriginalPhotoDataWithAsset(asset,
                [weak, asset](Ref<foundation::NSData> data, Ref<foundation::NSDictionary>, bool isDegraded) {
                    auto self = weak.lock();
                    // Degraded data is skipped, since only the full data can hold the whole
                    // animation.
                    if (!self || self->m_asset != asset || isDegraded)
                        return;
                    // If the data does not decode to an animated image, the still stays on screen.
                    if (auto animated = sdPkAnimatedGIFWithData(std::move(data)))
                        self->showImage(std::move(animated));
                });
        },
        nullptr, false);
}

}
