#pragma once

// The picker's photo grid: one album's items as square cells (columnNumber across, 5 points
// apart), a bottom toolbar (preview, full image, done), an album drop-down under the title, and
// under limited photo access a notice bar and a last "add" cell that opens the sheet choosing
// which photos the app may see.
//
// Loading: the view loads the album list (for the drop-down); the first appearance fetches the
// album's items on a global queue, then builds the grid hidden on the main queue, scrolls it to
// its newest items and shows it. Under limited access every library change reloads the album
// list, finds the shown album again by name and drops selected items that left the library.
// Whatever the queries produce is applied on the main queue before the grid reloads.
//
// Selecting: a cell's select button adds the item to the picker's selection (numbered in pick
// order) until maxImagesCount, after which the delegate's over-maximum hook is told instead.
// Done scales every selected photo to photoWidth (an edited one is saved into the library and
// delivered as it is, with the asset its save made), and delivers them in selection order once
// every slot is filled, to the delegate and then the picker's result blocks.
//
// Threading: main thread only, but for the queries. Queued work holds the page weakly.

#include "media/capture/common/qnpk_album_model.h"
#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_collection_view.h"
#include "media/capture/picker/qzpk_photo_title_view.h"
#include "platform/foundation/ns_array.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_table_view.h"
#include "platform/uikit/ui_view_controller.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace media {

class QNPKAssetCell;
class QNPKImagePickerController;
class QNPKPhotoPreviewController;
class iOS14GalleryAdapter;

class QNPKPhotoPickerController : public uikit::UIViewController {
    OBJC_CLASS(QNPKPhotoPickerController, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<QNPKPhotoPickerController>&);
    QNPKPhotoPickerController();
    ~QNPKPhotoPickerController() override;

    bool isFirstAppear() const { return m_isFirstAppear; }
    void setIsFirstAppear(bool first) { m_isFirstAppear = first; }
    bool isSelectOriginalPhoto() const { return m_isSelectOriginalPhoto; }
    void setIsSelectOriginalPhoto(bool original) { m_isSelectOriginalPhoto = original; }
    bool useCachedImage() const { return m_useCachedImage; }
    long columnNumber() const { return m_columnNumber; }
    void setColumnNumber(long columns) { m_columnNumber = columns; }
    Ref<QNPKAlbumModel> model() const { return m_model; }
    void setModel(Ref<QNPKAlbumModel> album) { m_model = std::move(album); }
    std::string const& doneButtonTitle() const { return m_doneButtonTitle; }
    void setDoneButtonTitle(std::string title) { m_doneButtonTitle = std::move(title); }
    long status() const { return m_status; }
    std::vector<Ref<QNPKAssetModel>> const& models() const { return m_models; }
    bool hasModels() const { return m_hasModels; }
    std::vector<Ref<QNPKAlbumModel>> const& albumArr() const { return m_albumArr; }
    Ref<QNPKCollectionView> collectionView() const { return m_collectionView; }
    Ref<uikit::UIView> bottomToolBar() const { return m_bottomToolBar; }
    Ref<uikit::UIButton> previewButton() const { return m_previewButton; }
    Ref<uikit::UIButton> doneButton() const { return m_doneButton; }
    Ref<uikit::UIButton> originalPhotoButton() const { return m_originalPhotoButton; }
    Ref<QZPKPhotoTitleView> titleView() const { return m_titleView; }
    Ref<uikit::UIControl> customCloseButtonView() const { return m_customCloseButtonView; }
    // The toolbar's height: 50, 84 over a notch, 70 more under limited access.
    CGFloat toolBarHeight() const;
    bool isCropMode() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(Ref<NSObject> previous);
    bool prefersStatusBarHidden() const override { return false; }
    uikit::NSInteger preferredStatusBarStyle() const override { return 1; }

    // Loading and the grid.
    void loadLocalAssets(bool reload);
    void fetchAssetModels();
    void initSubviews();
    void configCollectionView();
    void scrollCollectionViewToBottom();
    void checkSelectedModels();
    void cleanIsNotExistImage();
    bool isDonwloadWithAssetId(std::string const& identifier) const;
    void didChangeStatusBarOrientationNotification(Ref<NSObject> note);
    void doTraitCollectionWithUserInterfaceStyleChange();
    void setupCustomCloseButton();
    void layoutCustomCloseButton();
    void removeCustomCloseButton();
    void navLeftBarButtonClick();
    void cancelButtonClick();
    void goSystemSetting(Ref<NSObject> sender);

    uikit::NSInteger collectionViewNumberOfItemsInSection(Ref<uikit::UICollectionView>, uikit::NSInteger section);
    Ref<uikit::UICollectionViewCell> collectionViewCellForItemAtIndexPath(Ref<uikit::UICollectionView>, Ref<uikit::NSIndexPath>);
    void collectionViewDidSelectItemAtIndexPath(Ref<uikit::UICollectionView>, Ref<uikit::NSIndexPath>);

    // Selection, toolbar and finishing.
    void configBottomToolBar();
    void layoutBottomToolBar();
    void refreshBottomToolBarStatus();
    void previewButtonClick();
    void originalPhotoButtonClick();
    void doneButtonClick();
    void didGetAllPhotos(Ref<foundation::NSArray> photos, Ref<foundation::NSArray> assets, Ref<foundation::NSArray> infos);
    void callDelegateMethodWithPhotos(Ref<foundation::NSArray> photos, Ref<foundation::NSArray> assets, Ref<foundation::NSArray> infos);
    void goEditPhotoPage(Ref<NSObject> option, long index);
    void pushPhotoPrevireViewController(Ref<QNPKPhotoPreviewController> preview);
    void setUseCachedImageAndReloadData();

    // The album drop-down.
    void clickTitleView();
    void updatePopTableViewByStyle(long style);
    void showAlbumTableView();
    void hideAlbumTableView();
    void emptyViewTap();
    Ref<uikit::UITableView> popTableView();
    Ref<uikit::UIView> blackContainer();
    Ref<uikit::UIView> emptyContainer();
    uikit::NSInteger tableViewNumberOfRowsInSection(Ref<uikit::UITableView>, uikit::NSInteger section);
    Ref<uikit::UITableViewCell> tableViewCellForRowAtIndexPath(Ref<uikit::UITableView>, Ref<uikit::NSIndexPath>);
    void tableViewDidSelectRowAtIndexPath(Ref<uikit::UITableView>, Ref<uikit::NSIndexPath>);

private:
    Ref<QNPKImagePickerController> picker() const;
    void modelsArrived(Ref<QNPKAlbumModel> album, Ref<foundation::NSArray> models);
    void albumsArrived(Ref<foundation::NSArray> albums, bool reload, unsigned query);
    void setModelsFromArray(Ref<foundation::NSArray> models);
    void configAssetCell(QNPKAssetCell& cell, std::size_t index);
    void selectPhoto(Ref<QNPKAssetCell> const& cell, Ref<QNPKAssetModel> const& model, bool wasSelected);
    void openItem(std::size_t index);
    void addLimitNotice(uikit::UIView& bar);
    void styleDoneButton();
    void reloadAndRefresh();
    // The grid item showing the asset; models().size() when none does.
    std::size_t gridIndexOfAsset(Ref<NSObject> const& asset) const;

    std::vector<Ref<QNPKAssetModel>> m_models;
    bool m_hasModels { false };
    Ref<uikit::UIView> m_bottomToolBar;
    Ref<uikit::UIButton> m_previewButton;
    Ref<uikit::UIButton> m_doneButton;
    Ref<uikit::UIButton> m_originalPhotoButton;
    Ref<uikit::UIView> m_divideLine;
    bool m_shouldScrollToBottom { false };
    double m_offsetItemCount { 0 };
    bool m_isFirstAppear { false };
    bool m_isSelectOriginalPhoto { false };
    bool m_useCachedImage { false };
    long m_columnNumber { 4 };
    Ref<QNPKAlbumModel> m_model;
    std::string m_doneButtonTitle;
    std::vector<Ref<QNPKAlbumModel>> m_albumArr;
    // The album list's last query and the media it asked for: the drop-down's counts must
    // follow the media the grid shows, and only the latest answer is applied.
    unsigned m_albumQuery { 0 };
    std::pair<bool, bool> m_albumMedia { true, true };
    Ref<QNPKCollectionView> m_collectionView;
    Ref<uikit::UICollectionViewFlowLayout> m_layout;
    Ref<QZPKPhotoTitleView> m_titleView;
    Ref<uikit::UITableView> m_popTableView;
    Ref<uikit::UIView> m_blackContainer;
    Ref<uikit::UIView> m_emptyContainer;
    long m_status { 0 };
    Ref<iOS14GalleryAdapter> m_adapter;
    Ref<uikit::UIControl> m_customCloseButtonView;
    // The selection (asset identifiers) the last finishing run delivers.
    std::optional<std::vector<std::string>> m_deliveredSelection;
    // The finishing run's slots (null until filled) and whether the cloud alert is down.
    struct Collection;
    std::shared_ptr<Collection> m_collection;
};

}
