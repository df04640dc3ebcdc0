#pragma once

// The pages of the photo preview pager: a base page (black, hearing the pager's scrolls
// through "photoPreviewCollectionViewDidScroll"), a photo page and a GIF page, each showing its
// picture in a QNPKPhotoPreviewView that fills it.
//
// A photo page shows a model's edited image as it is, else loads the model's asset; either way
// the maximum zoom is set for the model's photo (more for a wide panorama).
//
// Threading: main thread only. Lifetime: a page stops hearing the pager when it goes; the
// blocks it gives its preview view hold it weakly.

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_photo_preview_view.h"
#include "platform/uikit/ui_collection_view_cell.h"

#include <functional>

namespace media {

inline constexpr char kPhotoPreviewCollectionViewDidScroll[] = "photoPreviewCollectionViewDidScroll";

class QNPKAssetPreviewCell : public uikit::UICollectionViewCell {
    OBJC_CLASS(QNPKAssetPreviewCell, uikit::UICollectionViewCell)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAssetPreviewCell>&);
    QNPKAssetPreviewCell();
    ~QNPKAssetPreviewCell() override;

    Ref<QNPKAssetModel> model() const { return m_model; }
    virtual void setModel(Ref<QNPKAssetModel> model) { m_model = std::move(model); }
    std::function<void()> singleTapGestureBlock;

    virtual void configSubviews() { }
    virtual void photoPreviewCollectionViewDidScroll() { }

protected:
    // Builds the subviews once, on first use: a constructor cannot hand itself out weakly.
    void ensureSubviews();
    void runSingleTap() const;

private:
    Ref<QNPKAssetModel> m_model;
    bool m_configured { false };
};

class QNPKPhotoPreviewCell : public QNPKAssetPreviewCell {
    OBJC_CLASS(QNPKPhotoPreviewCell, QNPKAssetPreviewCell)
public:
    static void defineMethods(objc::ClassBuilder<QNPKPhotoPreviewCell>&);
    QNPKPhotoPreviewCell() = default;

    Ref<QNPKPhotoPreviewView> previewView();
    std::function<void(double)> imageProgressUpdateBlock;

    void setModel(Ref<QNPKAssetModel> model) override;
    void configSubviews() override;
    void recoverSubviews();
    void layoutSubviews() override;

private:
    Ref<QNPKPhotoPreviewView> m_previewView;
};

class QNPKGifPreviewCell : public QNPKAssetPreviewCell {
    OBJC_CLASS(QNPKGifPreviewCell, QNPKAssetPreviewCell)
public:
    static void defineMethods(objc::ClassBuilder<QNPKGifPreviewCell>&);
    QNPKGifPreviewCell() = default;

    Ref<QNPKPhotoPreviewView> previewView();

    void setModel(Ref<QNPKAssetModel> model) override;
    void configSubviews() override;
    // Spelled so by its callers.
    void signleTapAction() { runSingleTap(); }
    void layoutSubviews() override;

private:
    Ref<QNPKPhotoPreviewView> m_previewView;
};

}
