#pragma once

// The zoomable picture of a preview page: a scroll view (10 points in from each side) zooming
// a container that holds the image view, fitted to the page's width; a ring while the photo
// comes down from the cloud library. A single tap (waiting for the double tap to fail) runs
// singleTapGestureBlock; a double tap zooms to the maximum around the tapped spot, or back to 1.
//
// A new asset cancels the running request first; deliveries and progress for an asset the view
// no longer shows are dropped. A GIF shows each still as it comes, then its animation once the
// full data arrived.
//
// Threading: main thread only; the manager delivers on the main queue; its blocks hold the view
// weakly.

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_progress_view.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_scroll_view.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <functional>

namespace media {

class QNPKPhotoPreviewView : public uikit::UIView {
    OBJC_CLASS(QNPKPhotoPreviewView, uikit::UIView)
public:
    static constexpr CGFloat kDefaultMaximumZoom = 2.5;
    static constexpr double kLeastProgress = 0.02;

    static void defineMethods(objc::ClassBuilder<QNPKPhotoPreviewView>&);
    QNPKPhotoPreviewView();

    Ref<uikit::UIScrollView> scrollView() const { return m_scrollView; }
    Ref<uikit::UIView> imageContainerView() const { return m_imageContainerView; }
    Ref<uikit::UIImageView> imageView() const { return m_imageView; }
    Ref<QNPKProgressView> progressView() const { return m_progressView; }
    Ref<uikit::UITapGestureRecognizer> singleTap() const { return m_singleTap; }
    Ref<uikit::UITapGestureRecognizer> doubleTap() const { return m_doubleTap; }

    Ref<QNPKAssetModel> model() const { return m_model; }
    void setModel(Ref<QNPKAssetModel> model);
    Ref<photos::PHAsset> asset() const { return m_asset; }
    void setAsset(Ref<photos::PHAsset> asset);
    std::int32_t imageRequestID() const { return m_imageRequestID; }
    std::function<void()> singleTapGestureBlock;
    std::function<void(double)> imageProgressUpdateBlock;

    void recoverSubviews();
    void resizeSubviews();
    void layoutSubviews() override;

    // The scroll view's delegate.
    Ref<uikit::UIView> viewForZoomingInScrollView(Ref<uikit::UIScrollView>) const { return m_imageContainerView; }
    void scrollViewDidZoom(Ref<uikit::UIScrollView> scrollView);
    void singleTapAction(Ref<NSObject>);
    void doubleTapAction(Ref<NSObject> recognizer);

    // The maximum zoom for a library photo: more for a wide panorama, so it can fill the height.
    // Any thread.
    static CGFloat maximumZoomForAsset(photos::PHAsset const* asset);

private:
    void showImage(Ref<uikit::UIImage> image);
    void progressArrived(Ref<photos::PHAsset> const& asset, double progress);
    void loadGif(Ref<photos::PHAsset> const& asset);
    void refreshContainerCentre();

    Ref<uikit::UIScrollView> m_scrollView;
    Ref<uikit::UIView> m_imageContainerView;
    Ref<uikit::UIImageView> m_imageView;
    Ref<QNPKProgressView> m_progressView;
    Ref<uikit::UITapGestureRecognizer> m_singleTap;
    Ref<uikit::UITapGestureRecognizer> m_doubleTap;
    Ref<QNPKAssetModel> m_model;
    Ref<photos::PHAsset> m_asset;
    std::int32_t m_imageRequestID { 0 };
};

}
