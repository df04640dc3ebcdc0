#pragma once

// The picker's full-screen preview: a horizontal pager over item models (every page W + 20 wide
// in a frame at x -10, so a 10-point black gutter lies between pages), a top bar with back and
// the selection mark with its number, a bottom bar with edit, full image and done. It changes
// the picker's selection and hands the outcome back through its blocks.
//
// Paging: the page is the offset plus half a page, over the page width; every scroll posts
// "photoPreviewCollectionViewDidScroll", on which video pages pause. A rotation keeps the page.
// Done on a page whose photo is still coming down from the cloud library waits behind an alert,
// and finishes by itself once that page's download reaches 1 while it is in view; every page
// keeps its own download progress.
//
// Edit opens the full editor on a photo, and done with a crop option the crop editor (both in
// qnpk_photo_preview_editing.cpp); an edit is kept as the model's edited image.
//
// Threading: main thread only; blocks capture the pager weakly.

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "platform/foundation/ns_array.h"
#include "platform/photoeditor/pe_photo_edit_controller.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_collection_view_flow_layout.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view_controller.h"

#include <functional>
#include <map>
#include <vector>

namespace media {

class QNPKPhotoPreviewController : public uikit::UIViewController, public photoeditor::PEPhotoEditControllerDelegate {
    OBJC_CLASS(QNPKPhotoPreviewController, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<QNPKPhotoPreviewController>&);
    QNPKPhotoPreviewController() = default;
    ~QNPKPhotoPreviewController() override;

    std::vector<Ref<QNPKAssetModel>>& models() { return m_models; }
    void setModels(std::vector<Ref<QNPKAssetModel>> models) { m_models = std::move(models); }
    // "models" by name; what is no item model is left out.
    Ref<foundation::NSArray> modelsArray() const;
    void setModelsArray(Ref<foundation::NSArray> models);
    long currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(long index) { m_currentIndex = index; }
    bool isSelectOriginalPhoto() const { return m_isSelectOriginalPhoto; }
    void setIsSelectOriginalPhoto(bool original) { m_isSelectOriginalPhoto = original; }
    bool isHideNaviBar() const { return m_isHideNaviBar; }
    // The current page's last cloud download fraction; each page keeps its own.
    double progress() const;
    Ref<NSObject> alertView() const { return m_alertView; }
    std::function<void(Ref<QNPKAssetModel>, long)> editPhotoImageBlock;
    std::function<void(bool)> backButtonClickBlock;
    std::function<void(bool)> doneButtonClickBlock;

    Ref<uikit::UICollectionView> collectionView() const { return m_collectionView; }
    Ref<uikit::UIView> naviBar() const { return m_naviBar; }
    Ref<uikit::UIButton> backButton() const { return m_backButton; }
    Ref<uikit::UIButton> selectButton() const { return m_selectButton; }
    Ref<uikit::UILabel> indexLabel() const { return m_indexLabel; }
    Ref<uikit::UIView> toolBar() const { return m_toolBar; }
    Ref<uikit::UIButton> editButton() const { return m_editButton; }
    Ref<uikit::UIButton> originalPhotoButton() const { return m_originalPhotoButton; }
    Ref<uikit::UIButton> doneButton() const { return m_doneButton; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }

    // The collection view's data source and delegate.
    NSInteger numberOfItems(Ref<uikit::UICollectionView>, NSInteger) const { return static_cast<NSInteger>(m_models.size()); }
    Ref<uikit::UICollectionViewCell> cellForItem(Ref<uikit::UICollectionView> collection, Ref<uikit::NSIndexPath> path);
    void willDisplayCell(Ref<uikit::UICollectionView>, Ref<uikit::UICollectionViewCell> cell, Ref<uikit::NSIndexPath>);
    void didEndDisplayingCell(Ref<uikit::UICollectionView>, Ref<uikit::UICollectionViewCell> cell, Ref<uikit::NSIndexPath>);
    void scrollViewDidScroll(Ref<uikit::UIScrollView> scrollView);

    void select(Ref<NSObject> sender);
    void backButtonClick();
    void doneButtonClick();
    void originalPhotoButtonClick();
    void editPhotoButtonClick();
    void didTapPreviewCell();
    void didChangeStatusBarOrientationNotification();
    void refreshNaviBarAndBottomBarState();

    // The editors' ends.
    void photoEditControllerDidFinish(photoeditor::PEPhotoEditController& editor, Ref<photoeditor::PEEditRecord> record) override;
    void photoEditControllerDidCancel(photoeditor::PEPhotoEditController& editor) override;

private:
    Ref<QNPKImagePickerController> picker() const;
    Ref<QNPKAssetModel> currentModel() const;
    CGFloat pageWidth() const;
    void configCollectionView();
    void configCustomNaviBar();
    void configBottomToolBar();
    void photoProgressed(long page, double progress);
    void callLayoutHook(QNPKImagePickerController::PhotoPreviewBlock const& hook);
    // Gives the editor the model's image and pushes it; nothing when the photo has no image.
    void openEditor(Ref<QNPKAssetModel> const& model, Ref<photoeditor::PEPhotoEditController> editor, bool crop);
    // False unless the model is a photo and the option crops.
    bool openCropEditor(Ref<QNPKAssetModel> const& model);
    void popEditor(Ref<photoeditor::PEPhotoEditController> const& editor);

    std::vector<Ref<QNPKAssetModel>> m_models;
    long m_currentIndex { 0 };
    bool m_isSelectOriginalPhoto { false };
    bool m_isHideNaviBar { false };
    std::map<long, double> m_progress;
    double m_offsetItemCount { 0 };
    Ref<NSObject> m_alertView;
    Ref<uikit::UICollectionViewFlowLayout> m_layout;
    Ref<uikit::UICollectionView> m_collectionView;
    Ref<uikit::UIView> m_naviBar;
    Ref<uikit::UIButton> m_backButton;
    Ref<uikit::UIButton> m_selectButton;
    Ref<uikit::UILabel> m_indexLabel;
    Ref<uikit::UIView> m_toolBar;
    Ref<uikit::UIButton> m_editButton;
    Ref<uikit::UIButton> m_originalPhotoButton;
    Ref<uikit::UIButton> m_doneButton;
};

}
