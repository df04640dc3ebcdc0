#pragma once

// The container of the system's own image picker: a navigation controller whose root is the
// album list (qnpk_album_picker_controller.h) and which, once photo access is granted and the
// push flag is set, pushes the photo grid (qnpk_photo_picker_controller.h). It keeps every
// picker-wide setting (each setter's rule and clamp below), the selection, the no-permission
// screen with its 0.2-second poll, a small progress HUD, alerts, and the cancel path.
//
// Permission: while the library's status is undetermined a one-shot main-loop timer of 0.2 s
// checks again (the timer keeps the controller alive until the status is decided); access
// granted removes the tip and the settings button, pushes the grid and reloads the album list
// when it is on top; a denial leaves the screen.
//
// Callbacks: the delegate (held weakly) hears the protocol's methods it answers
// (pk_imagePickerControllerDidCancel: here), then the matching result block runs; with
// autoDismiss the picker is dismissed first and they run in the dismissal's completion.
//
// Threading: main thread only, with a main loop installed. The HUD's timeout task and the timer
// hold the controller weakly; while polling the controller keeps itself.

#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "platform/dispatch/timer.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/ns_array.h"
#include "platform/objc/weak.h"
#include "platform/uikit/ui_activity_indicator_view.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_navigation_controller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uikit {
class UICollectionView;
}

namespace media {

class QNPKAlbumCell;
class QNPKAssetCell;

class QNPKImagePickerController : public uikit::UINavigationController {
    OBJC_CLASS(QNPKImagePickerController, uikit::UINavigationController)
public:
    static void defineMethods(objc::ClassBuilder<QNPKImagePickerController>&);
    using Block = std::function<void()>;
    using ButtonBlock = std::function<void(Ref<uikit::UIButton>)>;

    QNPKImagePickerController() = default;
    // "initWithMaxImagesCount:columnNumber:delegate:pushPhotoPickerVc:", the designated one.
    Ref<QNPKImagePickerController> initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(long count, long columns,
        Ref<NSObject> delegate, bool pushPhotoPickerVc);
    // The same with the push flag YES; "initWithMaxImagesCount:delegate:" with 4 columns too;
    // "init" with 9 and no delegate.
    Ref<QNPKImagePickerController> initWithMaxImagesCountColumnNumberDelegate(long count, long columns, Ref<NSObject> delegate);
    Ref<QNPKImagePickerController> initWithMaxImagesCountDelegate(long count, Ref<NSObject> delegate);
    Ref<QNPKImagePickerController> init();

    // Limits and switches.
    long maxImagesCount() const { return m_maxImagesCount; }
    // 1 or more also turns showSelectBtn on.
    void setMaxImagesCount(long count);
    long minImagesCount() const { return m_minImagesCount; }
    void setMinImagesCount(long count) { m_minImagesCount = count; }
    long columnNumber() const { return m_columnNumber; }
    // Clamped to 2...6; also the first child's and the manager's.
    void setColumnNumber(long columns);
    bool alwaysEnableDoneBtn() const { return m_alwaysEnableDoneBtn; }
    void setAlwaysEnableDoneBtn(bool enable) { m_alwaysEnableDoneBtn = enable; }
    bool sortAscendingByModificationDate() const { return m_sortAscendingByModificationDate; }
    void setSortAscendingByModificationDate(bool ascending);
    double photoWidth() const { return m_photoWidth; }
    void setPhotoWidth(double width);
    double photoPreviewMaxWidth() const { return m_photoPreviewMaxWidth; }
    // Clamped to 500...800, then the manager's.
    void setPhotoPreviewMaxWidth(double width);
    long timeout() const { return m_timeout; }
    // Below 5 gives 5, 61 or more 60.
    void setTimeout(long seconds);
    bool allowPickingOriginalPhoto() const { return m_allowPickingOriginalPhoto; }
    void setAllowPickingOriginalPhoto(bool allow) { m_allowPickingOriginalPhoto = allow; }
    bool allowPickingVideo() const { return m_allowPickingVideo; }
    void setAllowPickingVideo(bool allow);
    bool allowPickingImage() const { return m_allowPickingImage; }
    void setAllowPickingImage(bool allow);
    bool allowPickingMultipleVideo() const { return m_allowPickingMultipleVideo; }
    void setAllowPickingMultipleVideo(bool allow) { m_allowPickingMultipleVideo = allow; }
    bool allowPickingGif() const { return m_allowPickingGif; }
    void setAllowPickingGif(bool allow) { m_allowPickingGif = allow; }
    std::string const& preferredLanguage() const { return m_preferredLanguage; }
    void setPreferredLanguage(std::string language);
    std::shared_ptr<foundation::NSBundle const> languageBundle() const { return m_languageBundle; }
    void setLanguageBundle(std::shared_ptr<foundation::NSBundle const> bundle);
    bool allowPreview() const { return m_allowPreview; }
    void setAllowPreview(bool allow) { m_allowPreview = allow; }
    bool autoDismiss() const { return m_autoDismiss; }
    void setAutoDismiss(bool dismiss) { m_autoDismiss = dismiss; }
    bool onlyReturnAsset() const { return m_onlyReturnAsset; }
    void setOnlyReturnAsset(bool only) { m_onlyReturnAsset = only; }
    bool showSelectedIndex() const { return m_showSelectedIndex; }
    // YES also makes the selected mark a filled circle of the theme colour.
    void setShowSelectedIndex(bool show);
    bool showPhotoCannotSelectLayer() const { return m_showPhotoCannotSelectLayer; }
    void setShowPhotoCannotSelectLayer(bool show);
    Ref<uikit::UIColor> cannotSelectLayerColor() const { return m_cannotSelectLayerColor; }
    void setCannotSelectLayerColor(Ref<uikit::UIColor> color) { m_cannotSelectLayerColor = std::move(color); }
    bool isSelectOriginalPhoto() const { return m_isSelectOriginalPhoto; }
    void setIsSelectOriginalPhoto(bool original) { m_isSelectOriginalPhoto = original; }
    long minPhotoWidthSelectable() const { return m_minPhotoWidthSelectable; }
    void setMinPhotoWidthSelectable(long width);
    long minPhotoHeightSelectable() const { return m_minPhotoHeightSelectable; }
    void setMinPhotoHeightSelectable(long height);
    bool hideWhenCanNotSelect() const { return m_hideWhenCanNotSelect; }
    void setHideWhenCanNotSelect(bool hide);
    bool isStatusBarDefault() const { return m_isStatusBarDefault; }
    void setIsStatusBarDefault(bool isDefault);
    long statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(long style) { m_statusBarStyle = style; }
    bool showSelectBtn() const { return m_showSelectBtn; }
    // NO is undone while maxImagesCount is 2 or more.
    void setShowSelectBtn(bool show);
    bool needShowStatusBar() const { return m_needShowStatusBar; }

    // The selection, in pick order, and the assets' identifiers beside it.
    Ref<foundation::NSArray> selectedAssets() const;
    // Rebuilds the models (selected) and identifiers from the assets, in order.
    void setSelectedAssets(Ref<foundation::NSArray> assets);
    std::vector<Ref<QNPKAssetModel>> const& selectedModels() const { return m_selectedModels; }
    Ref<foundation::NSArray> selectedModelsArray() const;
    std::vector<std::string> const& selectedAssetIds() const { return m_selectedAssetIds; }
    void addSelectedModel(Ref<QNPKAssetModel> model);
    // Every equal entry of the model and of its identifier.
    void removeSelectedModel(Ref<QNPKAssetModel> model);

    // Images and their names; each name setter loads the image of that name.
    std::string const& photoSelImageName() const { return m_photoSelImageName; }
    void setPhotoSelImageName(std::string name);
    std::string const& photoDefImageName() const { return m_photoDefImageName; }
    void setPhotoDefImageName(std::string name);
    std::string const& photoOriginSelImageName() const { return m_photoOriginSelImageName; }
    void setPhotoOriginSelImageName(std::string name);
    std::string const& photoOriginDefImageName() const { return m_photoOriginDefImageName; }
    void setPhotoOriginDefImageName(std::string name);
    std::string const& photoPreviewOriginDefImageName() const { return m_photoPreviewOriginDefImageName; }
    void setPhotoPreviewOriginDefImageName(std::string name);
    std::string const& photoNumberIconImageName() const { return m_photoNumberIconImageName; }
    void setPhotoNumberIconImageName(std::string name);
    Ref<uikit::UIImage> photoSelImage() const { return m_photoSelImage; }
    void setPhotoSelImage(Ref<uikit::UIImage> image) { m_photoSelImage = std::move(image); }
    Ref<uikit::UIImage> photoDefImage() const { return m_photoDefImage; }
    Ref<uikit::UIImage> photoOriginSelImage() const { return m_photoOriginSelImage; }
    Ref<uikit::UIImage> photoOriginDefImage() const { return m_photoOriginDefImage; }
    Ref<uikit::UIImage> photoPreviewOriginDefImage() const { return m_photoPreviewOriginDefImage; }
    Ref<uikit::UIImage> photoNumberIconImage() const { return m_photoNumberIconImage; }

    // Colours, fonts and texts.
    Ref<uikit::UIColor> oKButtonTitleColorNormal() const { return m_okButtonTitleColorNormal; }
    void setOKButtonTitleColorNormal(Ref<uikit::UIColor> color) { m_okButtonTitleColorNormal = std::move(color); }
    Ref<uikit::UIColor> oKButtonTitleColorDisabled() const { return m_okButtonTitleColorDisabled; }
    void setOKButtonTitleColorDisabled(Ref<uikit::UIColor> color) { m_okButtonTitleColorDisabled = std::move(color); }
    Ref<uikit::UIColor> naviBgColor() const { return m_naviBgColor; }
    void setNaviBgColor(Ref<uikit::UIColor> color);
    Ref<uikit::UIColor> naviTitleColor() const { return m_naviTitleColor; }
    void setNaviTitleColor(Ref<uikit::UIColor> color);
    Ref<uikit::UIFont> naviTitleFont() const { return m_naviTitleFont; }
    void setNaviTitleFont(Ref<uikit::UIFont> font);
    Ref<uikit::UIColor> barItemTextColor() const { return m_barItemTextColor; }
    void setBarItemTextColor(Ref<uikit::UIColor> color);
    Ref<uikit::UIFont> barItemTextFont() const { return m_barItemTextFont; }
    void setBarItemTextFont(Ref<uikit::UIFont> font);
    Ref<uikit::UIColor> iconThemeColor() const { return m_iconThemeColor; }
    // Reloads every default image name.
    void setIconThemeColor(Ref<uikit::UIColor> color);
    std::string const& doneBtnTitleStr() const { return m_doneBtnTitleStr; }
    void setDoneBtnTitleStr(std::string text) { m_doneBtnTitleStr = std::move(text); }
    std::string const& cancelBtnTitleStr() const { return m_cancelBtnTitleStr; }
    void setCancelBtnTitleStr(std::string text) { m_cancelBtnTitleStr = std::move(text); }
    std::string const& previewBtnTitleStr() const { return m_previewBtnTitleStr; }
    void setPreviewBtnTitleStr(std::string text) { m_previewBtnTitleStr = std::move(text); }
    std::string const& fullImageBtnTitleStr() const { return m_fullImageBtnTitleStr; }
    void setFullImageBtnTitleStr(std::string text) { m_fullImageBtnTitleStr = std::move(text); }
    std::string const& settingBtnTitleStr() const { return m_settingBtnTitleStr; }
    void setSettingBtnTitleStr(std::string text) { m_settingBtnTitleStr = std::move(text); }
    std::string const& processHintStr() const { return m_processHintStr; }
    void setProcessHintStr(std::string text) { m_processHintStr = std::move(text); }

    // Hooks and result blocks.
    ButtonBlock navLeftBarButtonSettingBlock;
    std::function<void(Ref<QNPKAlbumCell>, Ref<uikit::UIImageView>, Ref<uikit::UILabel>)> albumCellDidSetModelBlock;
    std::function<void(Ref<QNPKAlbumCell>, Ref<uikit::UIImageView>, Ref<uikit::UILabel>)> albumCellDidLayoutSubviewsBlock;
    // The grid's page once its toolbar is built, and after each layout pass: the grid, the
    // toolbar, preview, full image, its size label, done, the number image and label, the line
    // (the grid makes no size label or number views: those are null).
    using PhotoPickerPageBlock = std::function<void(Ref<uikit::UICollectionView>, Ref<uikit::UIView> bottomToolBar,
        Ref<uikit::UIButton> previewButton, Ref<uikit::UIButton> originalPhotoButton, Ref<uikit::UILabel> originalPhotoLabel,
        Ref<uikit::UIButton> doneButton, Ref<uikit::UIImageView> numberImageView, Ref<uikit::UILabel> numberLabel, Ref<uikit::UIView> divideLine)>;
    PhotoPickerPageBlock photoPickerPageUIConfigBlock;
    PhotoPickerPageBlock photoPickerPageDidLayoutSubviewsBlock;
    // Handed to every asset cell of the grid.
    using AssetCellBlock = std::function<void(Ref<QNPKAssetCell>, Ref<uikit::UIImageView> imageView, Ref<uikit::UIImageView> selectImageView,
        Ref<uikit::UILabel> indexLabel, Ref<uikit::UIView> bottomView, Ref<uikit::UILabel> timeLength, Ref<uikit::UIImageView> videoImgView)>;
    AssetCellBlock assetCellDidSetModelBlock;
    AssetCellBlock assetCellDidLayoutSubviewsBlock;
    Block imagePickerControllerDidCancelHandle;
    // Run after the delegate when the grid delivers: images, assets, the full-image flag (and
    // the information dictionaries); a single video pick's cover image and asset.
    std::function<void(Ref<foundation::NSArray>, Ref<foundation::NSArray>, bool)> didFinishPickingPhotosHandle;
    std::function<void(Ref<foundation::NSArray>, Ref<foundation::NSArray>, bool, Ref<foundation::NSArray>)>
        didFinishPickingPhotosWithInfosHandle;
    std::function<void(Ref<uikit::UIImage> cover, Ref<NSObject> asset)> didFinishPickingVideoHandle;
    using VideoPreviewBlock = std::function<void(Ref<uikit::UIButton> playButton, Ref<uikit::UIView> toolBar, Ref<uikit::UIButton> doneButton)>;
    VideoPreviewBlock videoPreviewPageUIConfigBlock;
    VideoPreviewBlock videoPreviewPageDidLayoutSubviewsBlock;
    // The photo pager's views; the size label and the count badge's image and label are always
    // null (the pager has none).
    using PhotoPreviewBlock = std::function<void(Ref<uikit::UICollectionView>, Ref<uikit::UIView> naviBar, Ref<uikit::UIButton> backButton,
        Ref<uikit::UIButton> selectButton, Ref<uikit::UILabel> indexLabel, Ref<uikit::UIView> toolBar, Ref<uikit::UIButton> originalPhotoButton,
        Ref<uikit::UILabel> originalPhotoLabel, Ref<uikit::UIButton> doneButton, Ref<uikit::UIImageView> numberImageView,
        Ref<uikit::UILabel> numberLabel)>;
    PhotoPreviewBlock photoPreviewPageUIConfigBlock;
    PhotoPreviewBlock photoPreviewPageDidLayoutSubviewsBlock;

    Ref<NSObject> pickerDelegate() const { return m_pickerDelegate.lock(); }
    void setPickerDelegate(Ref<NSObject> delegate);
    // The grid pushed after permission; null until then.
    Ref<QNPKPhotoPickerController> photoPickerVc() const { return m_photoPickerVc; }

    // Operations.
    void showProgressHUD() { showProgressHUDScheduling(true); }
    void showProgressHUDScheduling(bool scheduleTimeout);
    void hideProgressHUD();
    Ref<NSObject> showAlertWithTitle(std::string const& title);
    void hideAlertView(Ref<NSObject> alert);
    void cancelButtonClick();
    void callDelegateMethod();
    Ref<uikit::UIImage> createImageWithColorSizeRadius(Ref<uikit::UIColor> color, CGSize size, CGFloat radius) const;
    void settingBtnClick();
    void pushPhotoPickerVc();
    void observeAuthrizationStatusChange();
    void configDefaultSetting();
    void configDefaultImageName();
    void configDefaultBtnTitle();
    void configNaviTitleAppearance();
    void configBarButtonItemAppearance();

    // The no-permission screen; null once access is granted (or when it was at creation).
    Ref<uikit::UILabel> tipLabel() const { return m_tipLabel; }
    Ref<uikit::UIButton> settingBtn() const { return m_settingBtn; }
    bool isPolling() const { return m_timer.isValid(); }
    // The HUD: its root (on the key window while shown), container, indicator and label.
    Ref<uikit::UIButton> hudRoot() const { return m_hudRoot; }
    Ref<uikit::UIView> hudContainer() const { return m_hudContainer; }
    Ref<uikit::UIActivityIndicatorView> hudIndicator() const { return m_hudIndicator; }
    Ref<uikit::UILabel> hudLabel() const { return m_hudLabel; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    uikit::NSInteger preferredStatusBarStyle() const override { return m_statusBarStyle; }
    void pushViewControllerAnimated(Ref<uikit::UIViewController> controller, bool animated);

private:
    void schedulePoll();
    void layoutHUD();

    dispatch::Timer m_timer;
    Ref<QNPKImagePickerController> m_pollKeepsAlive;
    Ref<uikit::UILabel> m_tipLabel;
    Ref<uikit::UIButton> m_settingBtn;
    bool m_pushPhotoPickerVc { true };
    bool m_didPushPhotoPickerVc { false };
    Ref<uikit::UIButton> m_hudRoot;
    Ref<uikit::UIView> m_hudContainer;
    Ref<uikit::UIActivityIndicatorView> m_hudIndicator;
    Ref<uikit::UILabel> m_hudLabel;

    long m_maxImagesCount { 9 };
    long m_minImagesCount { 0 };
    long m_columnNumber { 4 };
    bool m_alwaysEnableDoneBtn { false };
    bool m_sortAscendingByModificationDate { true };
    double m_photoWidth { 828 };
    double m_photoPreviewMaxWidth { 600 };
    long m_timeout { 15 };
    bool m_allowPickingOriginalPhoto { true };
    bool m_allowPickingVideo { true };
    bool m_allowPickingImage { true };
    bool m_allowPickingMultipleVideo { false };
    bool m_allowPickingGif { false };
    std::string m_preferredLanguage;
    std::shared_ptr<foundation::NSBundle const> m_languageBundle;
    bool m_allowPreview { true };
    bool m_autoDismiss { true };
    bool m_onlyReturnAsset { false };
    bool m_showSelectedIndex { false };
    bool m_showPhotoCannotSelectLayer { false };
    Ref<uikit::UIColor> m_cannotSelectLayerColor;
    std::vector<Ref<NSObject>> m_selectedAssets;
    std::vector<Ref<QNPKAssetModel>> m_selectedModels;
    std::vector<std::string> m_selectedAssetIds;
    bool m_isSelectOriginalPhoto { false };
    long m_minPhotoWidthSelectable { 0 };
    long m_minPhotoHeightSelectable { 0 };
    bool m_hideWhenCanNotSelect { false };
    bool m_isStatusBarDefault { false };
    long m_statusBarStyle { 1 };
    bool m_showSelectBtn { false };
    bool m_needShowStatusBar { true };
    std::string m_photoSelImageName, m_photoDefImageName, m_photoOriginSelImageName, m_photoOriginDefImageName,
        m_photoPreviewOriginDefImageName, m_photoNumberIconImageName;
    Ref<uikit::UIImage> m_photoSelImage, m_photoDefImage, m_photoOriginSelImage, m_photoOriginDefImage, m_photoPreviewOriginDefImage,
        m_photoNumberIconImage;
    Ref<uikit::UIColor> m_okButtonTitleColorNormal;
    Ref<uikit::UIColor> m_okButtonTitleColorDisabled;
    Ref<uikit::UIColor> m_naviBgColor;
    Ref<uikit::UIColor> m_naviTitleColor;
    Ref<uikit::UIFont> m_naviTitleFont;
    Ref<uikit::UIColor> m_barItemTextColor;
    Ref<uikit::UIFont> m_barItemTextFont;
    Ref<uikit::UIColor> m_iconThemeColor;
    std::string m_doneBtnTitleStr, m_cancelBtnTitleStr, m_previewBtnTitleStr, m_fullImageBtnTitleStr, m_settingBtnTitleStr,
        m_processHintStr;
    Weak<NSObject> m_pickerDelegate;
    Ref<QNPKPhotoPickerController> m_photoPickerVc;
};

}
