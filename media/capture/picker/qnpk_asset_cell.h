#pragma once

// One library item of the photo grid: its thumbnail, the selection mark with its number, the
// bottom bar of a GIF or a video (with its length), the cover of an item that cannot be picked
// and the ring of a selected item's full image coming down from the cloud library.
//
// A cell is reused: setModel: starts the new item's thumbnail request (the old one is
// cancelled when a new one starts) and starts or stops the full-image download by the item's
// selection. A thumbnail delivery for an item the cell no longer shows is dropped and leaves
// the cell's current request alone, which belongs to the item shown now.
//
// A slow-motion video's length is read from its player item, which a caching image manager of
// the library answers; the slowed length replaces the library's in the model and the label.
//
// Threading: main thread only; deliveries come on the main queue, the player item on the
// library's queue and is applied on the main queue, holding the cell weakly.

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_progress_view.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_collection_view_cell.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"

#include <cstdint>
#include <functional>
#include <string>

namespace media {

class QNPKAssetCell : public uikit::UICollectionViewCell {
    OBJC_CLASS(QNPKAssetCell, uikit::UICollectionViewCell)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAssetCell>&);
    using ViewsBlock = std::function<void(Ref<QNPKAssetCell>, Ref<uikit::UIImageView> imageView, Ref<uikit::UIImageView> selectImageView,
        Ref<uikit::UILabel> indexLabel, Ref<uikit::UIView> bottomView, Ref<uikit::UILabel> timeLength, Ref<uikit::UIImageView> videoImgView)>;

    QNPKAssetCell() = default;

    bool allowPickingGif() const { return m_allowPickingGif; }
    void setAllowPickingGif(bool allow) { m_allowPickingGif = allow; }
    bool allowPickingMultipleVideo() const { return m_allowPickingMultipleVideo; }
    void setAllowPickingMultipleVideo(bool allow) { m_allowPickingMultipleVideo = allow; }
    bool showSelectBtn() const { return m_showSelectBtn; }
    // Hides the select button and the mark unless the flag is set; shows no hidden control.
    void setShowSelectBtn(bool show);
    bool allowPreview() const { return m_allowPreview; }
    void setAllowPreview(bool allow);
    bool useCachedImage() const { return m_useCachedImage; }
    void setUseCachedImage(bool use) { m_useCachedImage = use; }
    std::int32_t imageRequestID() const { return m_imageRequestID; }
    std::int32_t bigImageRequestID() const { return m_bigImageRequestID; }
    std::string const& representedAssetIdentifier() const { return m_representedAssetIdentifier; }

    Ref<QNPKAssetModel> model() const { return m_model; }
    void setModel(Ref<QNPKAssetModel> model);
    unsigned long type() const { return m_type; }
    void setType(unsigned long type);
    long index() const { return m_index; }
    void setIndex(long index);
    Ref<uikit::UIImage> photoSelImage() const { return m_photoSelImage; }
    void setPhotoSelImage(Ref<uikit::UIImage> image) { m_photoSelImage = std::move(image); }
    Ref<uikit::UIImage> photoDefImage() const { return m_photoDefImage; }
    void setPhotoDefImage(Ref<uikit::UIImage> image) { m_photoDefImage = std::move(image); }
    std::function<void(bool)> didSelectPhotoBlock;
    ViewsBlock assetCellDidSetModelBlock;
    ViewsBlock assetCellDidLayoutSubviewsBlock;

    // The subviews, each made on first use.
    Ref<uikit::UIImageView> imageView();
    Ref<uikit::UIImageView> selectImageView();
    Ref<uikit::UILabel> indexLabel();
    Ref<uikit::UIView> bottomView();
    Ref<uikit::UILabel> timeLength();
    Ref<uikit::UIImageView> videoImgView();
    Ref<uikit::UIButton> selectPhotoButton();
    Ref<uikit::UIButton> cannotSelectLayerButton();
    Ref<QNPKProgressView> progressView();

    void selectPhotoButtonClick(Ref<NSObject> sender);
    void requestBigImage();
    void cancelBigImageRequest();
    void hideProgressView();
    // "getNewTimeFromDurationSecond:". Any thread.
    static std::string getNewTimeFromDurationSecond(long seconds);

    void layoutSubviews() override;

private:
    void showThumbnail(Ref<QNPKAssetModel> const& model);
    void requestSlowMotionLength();
    void bigImageProgress(double progress, bool* stop);
    void callBlock(ViewsBlock const& block);

    bool m_allowPickingGif { false };
    bool m_allowPickingMultipleVideo { false };
    bool m_showSelectBtn { false };
    bool m_allowPreview { false };
    bool m_useCachedImage { false };
    std::int32_t m_imageRequestID { 0 };
    std::int32_t m_bigImageRequestID { 0 };
    Ref<QNPKAssetModel> m_model;
    long m_index { 0 };
    unsigned long m_type { QNPKAssetMediaTypePhoto };
    std::string m_representedAssetIdentifier;
    Ref<uikit::UIImage> m_photoSelImage;
    Ref<uikit::UIImage> m_photoDefImage;

    Weak<uikit::UIImageView> m_imageView;
    Weak<uikit::UIImageView> m_selectImageView;
    Weak<uikit::UILabel> m_indexLabel;
    Weak<uikit::UIView> m_bottomView;
    Weak<uikit::UILabel> m_timeLength;
    Weak<uikit::UIImageView> m_videoImgView;
    Weak<uikit::UIButton> m_selectPhotoButton;
    Weak<uikit::UIButton> m_cannotSelectLayerButton;
    Ref<QNPKProgressView> m_progressView;
    // The library's caching manager that answers slow-motion videos' player items.
    Ref<photos::PHCachingImageManager> m_cachingImageManager;
    // The slow-motion model whose length was asked for, so that layout passes ask no more.
    Weak<QNPKAssetModel> m_lengthAskedFor;
};

}
