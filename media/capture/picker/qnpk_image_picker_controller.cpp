/*
 * Runs the image picker as a navigation controller. Initialisation puts an album list at the root.
 * When photo access is granted, it pushes a photo grid for the camera roll. Otherwise it shows a
 * hint and a Settings button and, while the status is 0, polls every 0.2 seconds. Many setters
 * store a value and copy it into the shared QNPKImageManager or QNPKImagePickerConfig. The
 * selection is kept as parallel lists of models and asset identifiers, and cancel, the progress
 * HUD and alerts are handled here.
 */
#include "media/capture/picker/qnpk_image_picker_controller.h"

#include "media/capture/picker/qnpk_album_picker_controller.h"
#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/qnpk_image_picker_config.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ns_attributed_string.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_alert_action.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_toolbar.h"
#include "platform/uikit/ui_window.h"
#include "media/capture/picker/picker_colors.h"

#include <algorithm>
#include <cstdio>

namespace media {

OBJC_DEFINE_CLASS(QNPKImagePickerController)

using namespace uikit;

namespace {

constexpr double kPollInterval = 0.2;


// Empty when the key is missing or its value is not a string.
std::string infoString(foundation::NSDictionary const& info, char const* key)
{
    auto value = ref_cast<foundation::NSString>(info.objectForKey(key));
    return value ? value->string() : std::string();
}

// The key's text, with %@ replaced by the argument.
std::string formatted(std::string text, std::string const& argument)
{
    // Only the first %@ is replaced: "Allow %@ to access" with "Demo" gives "Allow Demo to
    // access"; text without %@ comes back unchanged.
    if (auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

bool onFifteenOrLater()
{
    // atoi reads only the leading number: "15.4.1" gives 15 and "14.8" gives 14, so the major
    // version alone decides.
    auto const version = UIDevice::currentDevice()->systemVersion();
    return std::atoi(version.c_str()) >= 15;
}

}

void QNPKImagePickerController::defineMethods(objc::ClassBuilder<QNPKImagePickerController>& b)
{
    using C = QNPKImagePickerController;
    b.method("initWithMaxImagesCount:columnNumber:delegate:pushPhotoPickerVc:", &C::initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc);
    b.method("initWithMaxImagesCount:columnNumber:delegate:", &C::initWithMaxImagesCountColumnNumberDelegate);
    b.method("initWithMaxImagesCount:delegate:", &C::initWithMaxImagesCountDelegate);
    b.method("init", &C::init);
    b.property("maxImagesCount", &C::maxImagesCount, &C::setMaxImagesCount);
    b.property("minImagesCount", &C::minImagesCount, &C::setMinImagesCount);
    b.property("columnNumber", &C::columnNumber, &C::setColumnNumber);
    b.property("timeout", &C::timeout, &C::setTimeout);
    b.property("photoWidth", &C::photoWidth, &C::setPhotoWidth);
    b.property("sortAscendingByModificationDate", &C::sortAscendingByModificationDate, &C::setSortAscendingByModificationDate);
    b.property("photoPreviewMaxWidth", &C::photoPreviewMaxWidth, &C::setPhotoPreviewMaxWidth);
    b.property("allowPickingOriginalPhoto", &C::allowPickingOriginalPhoto, &C::setAllowPickingOriginalPhoto);
    b.property("allowPickingVideo", &C::allowPickingVideo, &C::setAllowPickingVideo);
    b.property("allowPickingImage", &C::allowPickingImage, &C::setAllowPickingImage);
    b.property("allowPickingMultipleVideo", &C::allowPickingMultipleVideo, &C::setAllowPickingMultipleVideo);
    b.property("allowPickingGif", &C::allowPickingGif, &C::setAllowPickingGif);
    b.property("allowPreview", &C::allowPreview, &C::setAllowPreview);
    b.property("autoDismiss", &C::autoDismiss, &C::setAutoDismiss);
    b.property("showSelectedIndex", &C::showSelectedIndex, &C::setShowSelectedIndex);
    b.property("showSelectBtn", &C::showSelectBtn, &C::setShowSelectBtn);
    b.property("isSelectOriginalPhoto", &C::isSelectOriginalPhoto, &C::setIsSelectOriginalPhoto);
    b.property("selectedAssets", &C::selectedAssets, &C::setSelectedAssets);
    // Exposed as a method that builds a fresh array each call, not as a settable property.
    b.method("selectedModels", &C::selectedModelsArray);
    b.property("naviBgColor", &C::naviBgColor, &C::setNaviBgColor);
    b.property("iconThemeColor", &C::iconThemeColor, &C::setIconThemeColor);
    b.property("doneBtnTitleStr", &C::doneBtnTitleStr, &C::setDoneBtnTitleStr);
    b.property("cancelBtnTitleStr", &C::cancelBtnTitleStr, &C::setCancelBtnTitleStr);
    b.property("pickerDelegate", &C::pickerDelegate, &C::setPickerDelegate);
    b.method("addSelectedModel:", &C::addSelectedModel);
    b.method("removeSelectedModel:", &C::removeSelectedModel);
    b.method("showProgressHUD", &C::showProgressHUD);
    b.method("showProgressHUD:", &C::showProgressHUDScheduling);
    b.method("hideProgressHUD", &C::hideProgressHUD);
    b.method("showAlertWithTitle:", &C::showAlertWithTitle);
    b.method("hideAlertView:", &C::hideAlertView);
    b.method("cancelButtonClick", &C::cancelButtonClick);
    b.method("callDelegateMethod", &C::callDelegateMethod);
    b.method("settingBtnClick", &C::settingBtnClick);
    b.method("pushPhotoPickerVc", &C::pushPhotoPickerVc);
    b.method("observeAuthrizationStatusChange", &C::observeAuthrizationStatusChange);
    b.method("pushViewController:animated:", &C::pushViewControllerAnimated);
    b.method("shouldAutorotate", &C::shouldAutorotate);
    b.method("preferredStatusBarStyle", &C::preferredStatusBarStyle);
}

// Creation.

Ref<QNPKImagePickerController> QNPKImagePickerController::initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(long count,
    long columns, Ref<NSObject> delegate, bool push)
{
    VX_CHECK_MAIN_THREAD();
    // Stored first because pushPhotoPickerVc, called below on the authorized path, reads it.
    m_pushPhotoPickerVc = push;
    auto albums = objc::make<QNPKAlbumPickerController>();
    albums->setIsFirstAppear(true);
    // The raw column count goes to the album controller here; setColumnNumber below clamps it and
    // passes the clamped value on again.
    albums->setColumnNumber(columns);
    initWithRootViewController(albums);

    // A count below 1 becomes 9, so setMaxImagesCount always turns the select button on here.
    setMaxImagesCount(count < 1 ? 9 : count);
    setPickerDelegate(delegate);
    m_selectedAssets.clear();
    setAllowPickingOriginalPhoto(true);
    setAllowPickingVideo(true);
    setAllowPickingImage(true);
    setSortAscendingByModificationDate(true);
    m_autoDismiss = true;
    setColumnNumber(columns);
    // The defaults touch none of the values set above; configDefaultSetting ends by loading the
    // view, which runs viewDidLoad.
    configDefaultSetting();
    navLeftBarButtonSettingBlock = [](Ref<UIButton>) { };

    auto manager = QNPKImageManager::manager();
    // With access already granted, the grid is pushed at once and neither the hint nor a poll is
    // set up.
    if (manager->authorizationStatusAuthorized()) {
        pushPhotoPickerVc();
        return Ref<QNPKImagePickerController>(this);
    }
    auto container = view();
    CGFloat const width = container->bounds().size.width;
    auto info = QNPKCommonTools::pk_getInfoDictionary();
    // The app's display name, else its bundle name, fills the %@ of the hint; if both are missing
    // the name is empty.
    std::string name = infoString(*info, "CFBundleDisplayName");
    if (name.empty())
        name = infoString(*info, "CFBundleName");
    // The hint spans the view width less 8 points on each side, starting at y 120; the button sits
    // right below it at y 180.
    m_tipLabel = objc::make<UILabel>(CGRect { { 8, 120 }, { width - 16, 60 } });
    m_tipLabel->setTextAlignment(NSTextAlignmentCenter);
    m_tipLabel->setNumberOfLines(0);
    m_tipLabel->setFont(UIFont::systemFontOfSize(16));
    m_tipLabel->setTextColor(UIColor::blackColor());
    m_tipLabel->setText(formatted(qnpkLocalizedStringForKey("Allow %@ to access your album in \"Settings -> Privacy -> Photos\""), name));
    container->addSubview(m_tipLabel);

    m_settingBtn = UIButton::buttonWithType(UIButtonTypeSystem);
    m_settingBtn->setTitle(m_settingBtnTitleStr, UIControlStateNormal);
    m_settingBtn->setFrame({ { 0, 180 }, { width, 44 } });
    m_settingBtn->titleLabel()->setFont(UIFont::systemFontOfSize(18));
    // The button reaches settingBtnClick by selector, which is why that method is registered in
    // defineMethods.
    m_settingBtn->addTarget(Ref<NSObject>(this), objc::Sel("settingBtnClick"), UIControlEventTouchUpInside);
    container->addSubview(m_settingBtn);

    // Polling starts only while the status is 0; any other unauthorized status keeps the hint up
    // without polling.
    if (QNPKImageManager::authorizationStatus() == 0)
        schedulePoll();
    return Ref<QNPKImagePickerController>(this);
}

Ref<QNPKImagePickerController> QNPKImagePickerController::initWithMaxImagesCountColumnNumberDelegate(long count, long columns,
    Ref<NSObject> delegate)
{
    VX_CHECK_MAIN_THREAD();
    return initWithMaxImagesCountColumnNumberDelegatePushPhotoPickerVc(count, columns, std::move(delegate), true);
}

Ref<QNPKImagePickerController> QNPKImagePickerController::initWithMaxImagesCountDelegate(long count, Ref<NSObject> delegate)
{
    VX_CHECK_MAIN_THREAD();
    // Defaults to 4 columns, and the call above it also pushes the grid.
    return initWithMaxImagesCountColumnNumberDelegate(count, 4, std::move(delegate));
}

Ref<QNPKImagePickerController> QNPKImagePickerController::init()
{
    VX_CHECK_MAIN_THREAD();
    // Nine images and no delegate.
    return initWithMaxImagesCountDelegate(9, nullptr);
}

void QNPKImagePickerController::configDefaultSetting()
{
    VX_CHECK_MAIN_THREAD();
    m_timeout = 15;
    // 828 and 600 go through the setters so the image manager gets them too; 600 lies inside the
    // 500 to 800 preview range.
    setPhotoWidth(828);
    setPhotoPreviewMaxWidth(600);
    setNaviTitleColor(UIColor::whiteColor());
    setNaviTitleFont(UIFont::systemFontOfSize(17));
    setBarItemTextFont(UIFont::systemFontOfSize(15));
    setBarItemTextColor(UIColor::whiteColor());
    m_allowPreview = true;
    m_statusBarStyle = 1;
    m_cannotSelectLayerColor = UIColor::colorWithWhite(1, 0.8);
    // Setting the theme colour also reloads the default images through configDefaultImageName and
    // draws the number icon in this colour.
    setIconThemeColor(pkColor(31, 185, 34));
    configDefaultBtnTitle();
    // Reading the view's size loads it.
    (void)view()->bounds();
}

void QNPKImagePickerController::configDefaultImageName()
{
    VX_CHECK_MAIN_THREAD();
    // Each name setter loads its image at once; a later theme colour change reloads all of them,
    // replacing any circle made by setShowSelectedIndex.
    setPhotoDefImageName("new_origin_unselected");
    setPhotoSelImageName("photo_sel_photoPickerVc");
    setPhotoPreviewOriginDefImageName("preview_original_def");
    setPhotoOriginDefImageName("new_origin_unselected");
    setPhotoOriginSelImageName("new_origin_selected");
    // A 48 point square with radius 24 is a full circle; the null colour makes
    // createImageWithColorSizeRadius use m_iconThemeColor.
    m_photoNumberIconImage = createImageWithColorSizeRadius(nullptr, { 48, 48 }, 24);
}

void QNPKImagePickerController::configDefaultBtnTitle()
{
    VX_CHECK_MAIN_THREAD();
    auto option = QNPKImageManager::manager()->option();
    auto const confirm = option ? option->confirmText() : std::nullopt;
    // A non-empty confirm text from the manager's option takes priority; a missing option or an
    // empty text falls back to the localized "Done".
    m_doneBtnTitleStr = confirm && !confirm->empty() ? *confirm : qnpkLocalizedStringForKey("Done");
    m_cancelBtnTitleStr = qnpkLocalizedStringForKey("Cancel");
    m_previewBtnTitleStr = qnpkLocalizedStringForKey("Preview");
    m_fullImageBtnTitleStr = qnpkLocalizedStringForKey("Full image");
    m_settingBtnTitleStr = qnpkLocalizedStringForKey("Setting");
    m_processHintStr = qnpkLocalizedStringForKey("Processing...");
}

void QNPKImagePickerController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    auto application = UIApplication::sharedApplication();
    // Records whether the status bar was showing when the picker's view loaded.
    m_needShowStatusBar = !application->isStatusBarHidden();
    view()->setBackgroundColor(UIColor::whiteColor());
    auto bar = navigationBar();
    bar->setBarStyle(UIBarStyleBlack);
    bar->setTranslucent(false);
    QNPKImageManager::manager()->setShouldFixOrientation(false);
    auto back = UIImage::imageNamed("navi_back");
    bar->setBackIndicatorImage(back);
    bar->setBackIndicatorTransitionMaskImage(back);
    m_okButtonTitleColorNormal = UIColor::whiteColor();
    m_okButtonTitleColorDisabled = UIColor::grayColor();
    bar->setBarTintColor(pkColor(34, 34, 34));
    bar->setTintColor(UIColor::whiteColor());
    setAutomaticallyAdjustsScrollViewInsets(false);
    if (m_needShowStatusBar)
        application->setStatusBarHidden(false);
    // On 15 and later the bar takes its colours from appearance objects; the same appearance fills
    // all four slots so the bar looks alike at a scroll edge and in compact height.
    if (onFifteenOrLater()) {
        auto appearance = objc::make<UINavigationBarAppearance>();
        appearance->configureWithOpaqueBackground();
        appearance->setBackgroundColor(pkColor(34, 34, 34));
        appearance->setShadowColor(UIColor::clearColor());
        appearance->setTitleTextAttributes(foundation::NSDictionary::create(
            { { NSForegroundColorAttributeName, UIColor::whiteColor() }, { NSFontAttributeName, UIFont::systemFontOfSize(17) } }));
        // One button appearance serves plain, done and back buttons alike.
        auto buttons = objc::make<UIBarButtonItemAppearance>()->initWithStyle(UIBarButtonItemStylePlain);
        buttons->normal()->setTitleTextAttributes(foundation::NSDictionary::create(
            { { NSForegroundColorAttributeName, UIColor::whiteColor() }, { NSFontAttributeName, UIFont::systemFontOfSize(15) } }));
        appearance->setButtonAppearance(buttons);
        appearance->setDoneButtonAppearance(buttons);
        appearance->setBackButtonAppearance(buttons);
        bar->setStandardAppearance(appearance);
        bar->setCompactAppearance(appearance);
        bar->setScrollEdgeAppearance(appearance);
        bar->setCompactScrollEdgeAppearance(appearance);
    }
}

// Settings.

void QNPKImagePickerController::setMaxImagesCount(long count)
{
    VX_CHECK_MAIN_THREAD();
    m_maxImagesCount = count;
    // Any count of 1 or more turns the select button on; a count below 1 leaves it as it was.
    if (count >= 1)
        setShowSelectBtn(true);
}

void QNPKImagePickerController::setShowSelectBtn(bool show)
{
    VX_CHECK_MAIN_THREAD();
    // The button stays shown whenever more than one image may be picked: with a maximum of 9,
    // passing false still leaves it on; it can be hidden only when the maximum is below 2.
    m_showSelectBtn = show || m_maxImagesCount >= 2;
}

void QNPKImagePickerController::setColumnNumber(long columns)
{
    VX_CHECK_MAIN_THREAD();
    // Clamped to 2 to 6: 1 becomes 2 and 8 becomes 6. The first child, when it is the album
    // controller, and the image manager both get the clamped value.
    m_columnNumber = std::clamp<long>(columns, 2, 6);
    auto const& children = childViewControllers();
    if (!children.empty())
        if (auto albums = ref_cast<QNPKAlbumPickerController>(children.front()))
            albums->setColumnNumber(m_columnNumber);
    QNPKImageManager::manager()->setColumnNumber(m_columnNumber);
}

void QNPKImagePickerController::setSortAscendingByModificationDate(bool ascending)
{
    VX_CHECK_MAIN_THREAD();
    m_sortAscendingByModificationDate = ascending;
    QNPKImageManager::manager()->setSortAscendingByModificationDate(ascending);
}

void QNPKImagePickerController::setPhotoWidth(double width)
{
    VX_CHECK_MAIN_THREAD();
    m_photoWidth = width;
    QNPKImageManager::manager()->setPhotoWidth(width);
}

void QNPKImagePickerController::setPhotoPreviewMaxWidth(double width)
{
    VX_CHECK_MAIN_THREAD();
    // Clamped to 500 to 800 points: 300 becomes 500 and 1000 becomes 800.
    m_photoPreviewMaxWidth = std::clamp(width, 500.0, 800.0);
    QNPKImageManager::manager()->setPhotoPreviewMaxWidth(m_photoPreviewMaxWidth);
}

void QNPKImagePickerController::setTimeout(long seconds)
{
    VX_CHECK_MAIN_THREAD();
    // Clamped to 5 to 60 seconds: 3 becomes 5, 90 becomes 60, and 30 stays 30.
    m_timeout = seconds < 5 ? 5 : seconds >= 61 ? 60 : seconds;
}

void QNPKImagePickerController::setAllowPickingVideo(bool allow)
{
    VX_CHECK_MAIN_THREAD();
    m_allowPickingVideo = allow;
    // The value is kept both here and in the shared configuration; after a reset of that
    // configuration the two can differ.
    QNPKImagePickerConfig::sharedInstance()->setAllowPickingVideo(allow);
}

void QNPKImagePickerController::setAllowPickingImage(bool allow)
{
    VX_CHECK_MAIN_THREAD();
    m_allowPickingImage = allow;
    QNPKImagePickerConfig::sharedInstance()->setAllowPickingImage(allow);
}

void QNPKImagePickerController::setPreferredLanguage(std::string language)
{
    VX_CHECK_MAIN_THREAD();
    m_preferredLanguage = std::move(language);
    QNPKImagePickerConfig::sharedInstance()->setPreferredLanguage(m_preferredLanguage);
    // The stored button titles are rebuilt after the shared configuration takes the new language.
    configDefaultBtnTitle();
}

void QNPKImagePickerController::setLanguageBundle(std::shared_ptr<foundation::NSBundle const> bundle)
{
    VX_CHECK_MAIN_THREAD();
    m_languageBundle = std::move(bundle);
    QNPKImagePickerConfig::sharedInstance()->setLanguageBundle(m_languageBundle);
    configDefaultBtnTitle();
}

void QNPKImagePickerController::setShowSelectedIndex(bool show)
{
    VX_CHECK_MAIN_THREAD();
    m_showSelectedIndex = show;
    // With the index shown, the selected mark becomes a 48 point circle drawn now in the current
    // theme colour; turning it off leaves that circle in place.
    if (show)
        m_photoSelImage = createImageWithColorSizeRadius(nullptr, { 48, 48 }, 24);
    QNPKImagePickerConfig::sharedInstance()->setShowSelectedIndex(show);
}

void QNPKImagePickerController::setShowPhotoCannotSelectLayer(bool show)
{
    VX_CHECK_MAIN_THREAD();
    m_showPhotoCannotSelectLayer = show;
    QNPKImagePickerConfig::sharedInstance()->setShowPhotoCannotSelectLayer(show);
}

void QNPKImagePickerController::setMinPhotoWidthSelectable(long width)
{
    VX_CHECK_MAIN_THREAD();
    m_minPhotoWidthSelectable = width;
    QNPKImageManager::manager()->setMinPhotoWidthSelectable(width);
}

void QNPKImagePickerController::setMinPhotoHeightSelectable(long height)
{
    VX_CHECK_MAIN_THREAD();
    m_minPhotoHeightSelectable = height;
    QNPKImageManager::manager()->setMinPhotoHeightSelectable(height);
}

void QNPKImagePickerController::setHideWhenCanNotSelect(bool hide)
{
    VX_CHECK_MAIN_THREAD();
    m_hideWhenCanNotSelect = hide;
    QNPKImageManager::manager()->setHideWhenCanNotSelect(hide);
}

void QNPKImagePickerController::setIsStatusBarDefault(bool isDefault)
{
    VX_CHECK_MAIN_THREAD();
    m_isStatusBarDefault = isDefault;
    // true gives style 0 and false gives 1, the value configDefaultSetting starts with.
    m_statusBarStyle = isDefault ? 0 : 1;
}

void QNPKImagePickerController::setPickerDelegate(Ref<NSObject> delegate)
{
    VX_CHECK_MAIN_THREAD();
    m_pickerDelegate = delegate;
    // The image manager gets the same delegate.
    QNPKImageManager::manager()->setPickerDelegate(delegate);
}

void QNPKImagePickerController::setPhotoSelImageName(std::string name)
{
    VX_CHECK_MAIN_THREAD();
    m_photoSelImageName = std::move(name);
    // The image is looked up at once: the picker bundle's @2x file, else the app's image, else
    // null.
    m_photoSelImage = imageNamedFromMyBundle(m_photoSelImageName);
}

void QNPKImagePickerController::setPhotoDefImageName(std::string name)
{
    VX_CHECK_MAIN_THREAD();
    m_photoDefImageName = std::move(name);
    m_photoDefImage = imageNamedFromMyBundle(m_photoDefImageName);
}

void QNPKImagePickerController::setPhotoOriginSelImageName(std::string name)
{
    VX_CHECK_MAIN_THREAD();
    m_photoOriginSelImageName = std::move(name);
    m_photoOriginSelImage = imageNamedFromMyBundle(m_photoOriginSelImageName);
}

void QNPKImagePickerController::setPhotoOriginDefImageName(std::string name)
{
    VX_CHECK_MAIN_THREAD();
    m_photoOriginDefImageName = std::move(name);
    m_photoOriginDefImage = imageNamedFromMyBundle(m_photoOriginDefImageName);
}

void QNPKImagePickerController::setPhotoPreviewOriginDefImageName(std::string name)
{
    VX_CHECK_MAIN_THREAD();
    m_photoPreviewOriginDefImageName = std::move(name);
    m_photoPreviewOriginDefImage = imageNamedFromMyBundle(m_photoPreviewOriginDefImageName);
}

void QNPKImagePickerController::setPhotoNumberIconImageName(std::string name)
{
    VX_CHECK_MAIN_THREAD();
    m_photoNumberIconImageName = std::move(name);
    m_photoNumberIconImage = imageNamedFromMyBundle(m_photoNumberIconImageName);
}

void QNPKImagePickerController::setNaviBgColor(Ref<UIColor> color)
{
    VX_CHECK_MAIN_THREAD();
    m_naviBgColor = std::move(color);
    navigationBar()->setBarTintColor(m_naviBgColor);
}

void QNPKImagePickerController::setNaviTitleColor(Ref<UIColor> color)
{
    VX_CHECK_MAIN_THREAD();
    m_naviTitleColor = std::move(color);
    // Colour and font are combined on each call, so setting one keeps the other.
    configNaviTitleAppearance();
}

void QNPKImagePickerController::setNaviTitleFont(Ref<UIFont> font)
{
    VX_CHECK_MAIN_THREAD();
    m_naviTitleFont = std::move(font);
    configNaviTitleAppearance();
}

void QNPKImagePickerController::setBarItemTextColor(Ref<UIColor> color)
{
    VX_CHECK_MAIN_THREAD();
    m_barItemTextColor = std::move(color);
    configBarButtonItemAppearance();
}

void QNPKImagePickerController::setBarItemTextFont(Ref<UIFont> font)
{
    VX_CHECK_MAIN_THREAD();
    m_barItemTextFont = std::move(font);
    configBarButtonItemAppearance();
}

void QNPKImagePickerController::setIconThemeColor(Ref<UIColor> color)
{
    VX_CHECK_MAIN_THREAD();
    m_iconThemeColor = std::move(color);
    configDefaultImageName();
}

void QNPKImagePickerController::configNaviTitleAppearance()
{
    VX_CHECK_MAIN_THREAD();
    std::vector<foundation::NSDictionary::Entry> entries;
    // A null colour or font is left out; with both null the bar gets empty attributes.
    if (m_naviTitleColor)
        entries.push_back({ NSForegroundColorAttributeName, m_naviTitleColor });
    if (m_naviTitleFont)
        entries.push_back({ NSFontAttributeName, m_naviTitleFont });
    navigationBar()->setTitleTextAttributes(foundation::NSDictionary::create(std::move(entries)));
}

void QNPKImagePickerController::configBarButtonItemAppearance()
{
    VX_CHECK_MAIN_THREAD();
    std::vector<foundation::NSDictionary::Entry> entries;
    if (m_barItemTextColor)
        entries.push_back({ NSForegroundColorAttributeName, m_barItemTextColor });
    if (m_barItemTextFont)
        entries.push_back({ NSFontAttributeName, m_barItemTextFont });
    // The appearance proxy is keyed on this class, so the attributes apply to bar button items
    // inside every picker controller, not just this one.
    UIBarButtonItem::appearanceWhenContainedInInstancesOfClasses({ staticClass() })
        ->setTitleTextAttributesForState(foundation::NSDictionary::create(std::move(entries)), UIControlStateNormal);
}

// The selection.

Ref<foundation::NSArray> QNPKImagePickerController::selectedAssets() const
{
    VX_CHECK_MAIN_THREAD();
    // Returns a new array of the stored assets; changing it does not change the selection.
    return foundation::NSArray::create(m_selectedAssets);
}

void QNPKImagePickerController::setSelectedAssets(Ref<foundation::NSArray> assets)
{
    VX_CHECK_MAIN_THREAD();
    // All three lists are cleared first, so a null array empties the selection.
    m_selectedAssets.clear();
    m_selectedModels.clear();
    m_selectedAssetIds.clear();
    if (!assets)
        return;
    auto manager = QNPKImageManager::manager();
    for (unsigned long i = 0; i < assets->count(); ++i) {
        auto asset = assets->objectAtIndex(i);
        m_selectedAssets.push_back(asset);
        // Each asset becomes a model of the type the manager reports, marked selected, and goes
        // through addSelectedModel so that models and identifiers stay in step; m_selectedAssets
        // keeps the objects as given.
        auto model = QNPKAssetModel::modelWithAssetType(asset, manager->getAssetType(ref_cast<photos::PHAsset>(asset)));
        model->setIsSelected(true);
        addSelectedModel(model);
    }
}

Ref<foundation::NSArray> QNPKImagePickerController::selectedModelsArray() const
{
    VX_CHECK_MAIN_THREAD();
    // Copies the models into an array of plain objects, in the order they were added.
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(m_selectedModels.begin(), m_selectedModels.end()));
}

void QNPKImagePickerController::addSelectedModel(Ref<QNPKAssetModel> model)
{
    VX_CHECK_MAIN_THREAD();
    if (!model)
        return;
    // There is no duplicate check: adding the same model twice stores it and its identifier twice.
    m_selectedModels.push_back(model);
    m_selectedAssetIds.push_back(QNPKImageManager::manager()->getAssetIdentifier(ref_cast<photos::PHAsset>(model->asset())));
}

void QNPKImagePickerController::removeSelectedModel(Ref<QNPKAssetModel> model)
{
    VX_CHECK_MAIN_THREAD();
    if (!model)
        return;
    // Matches by identity or isEqual, so a different but equal model object also removes it; every
    // match is removed, as is every copy of its identifier.
    std::erase_if(m_selectedModels, [&](Ref<QNPKAssetModel> const& each) { return each == model || each->isEqual(model.get()); });
    std::erase(m_selectedAssetIds, QNPKImageManager::manager()->getAssetIdentifier(ref_cast<photos::PHAsset>(model->asset())));
}

// Permission.

void QNPKImagePickerController::schedulePoll()
{
    // Polling keeps the controller alive until the status is decided.
    m_pollKeepsAlive = Ref<QNPKImagePickerController>(this);
    // The timer holds the controller only weakly; the strong reference above is what keeps it
    // alive until the timer fires.
    Weak<QNPKImagePickerController> weakSelf(this);
    m_timer = dispatch::Timer::oneShot(kPollInterval, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->observeAuthrizationStatusChange();
    });
}

void QNPKImagePickerController::observeAuthrizationStatusChange()
{
    VX_CHECK_MAIN_THREAD();
    // Clearing m_pollKeepsAlive below may drop the last reference, so this local one keeps the
    // controller alive to the end of the call.
    Ref<QNPKImagePickerController> keep(this);
    // The fired timer is replaced with an empty one before any new poll is scheduled.
    m_timer = dispatch::Timer();
    m_pollKeepsAlive = nullptr;
    // The next poll is scheduled before the authorized check, so a status still at 0 keeps polling
    // every 0.2 seconds.
    if (QNPKImageManager::authorizationStatus() == 0)
        schedulePoll();
    if (!QNPKImageManager::manager()->authorizationStatusAuthorized())
        return;
    // Once access is granted, the hint and the Settings button are removed, the grid push starts,
    // and an album list on screen reloads its table.
    if (m_tipLabel)
        m_tipLabel->removeFromSuperview();
    if (m_settingBtn)
        m_settingBtn->removeFromSuperview();
    m_tipLabel = nullptr;
    m_settingBtn = nullptr;
    pushPhotoPickerVc();
    if (auto albums = ref_cast<QNPKAlbumPickerController>(visibleViewController()))
        albums->configTableView();
}

void QNPKImagePickerController::settingBtnClick()
{
    VX_CHECK_MAIN_THREAD();
    // Opens the system Settings page for the app, with no options and no completion.
    UIApplication::sharedApplication()->openURLOptionsCompletion(foundation::NSURL::URLWithString(UIApplicationOpenSettingsURLString),
        foundation::NSDictionary::create(), nullptr);
}

void QNPKImagePickerController::pushPhotoPickerVc()
{
    VX_CHECK_MAIN_THREAD();
    // The flag stays false until the camera-roll album arrives; with pushing turned off it stays
    // false.
    m_didPushPhotoPickerVc = false;
    if (!m_pushPhotoPickerVc)
        return;
    auto grid = objc::make<QNPKPhotoPickerController>();
    grid->setIsFirstAppear(true);
    grid->setColumnNumber(m_columnNumber);
    m_photoPickerVc = grid;
    Weak<QNPKImagePickerController> weakSelf(this);
    // The callback holds the grid strongly but the picker weakly: if the picker is gone when the
    // album arrives, the grid is never pushed.
    QNPKImageManager::manager()->getCameraRollAlbum(m_allowPickingVideo, m_allowPickingImage, false, [weakSelf, grid](Ref<QNPKAlbumModel> album) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        grid->setModel(std::move(album));
        self->pushViewControllerAnimated(grid, true);
        self->m_didPushPhotoPickerVc = true;
    });
}

void QNPKImagePickerController::pushViewControllerAnimated(Ref<UIViewController> controller, bool animated)
{
    VX_CHECK_MAIN_THREAD();
    // Every pushed controller, the grid included, has automatic scroll-view insets turned off; a
    // null controller is passed on unchanged.
    if (controller)
        controller->setAutomaticallyAdjustsScrollViewInsets(false);
    UINavigationController::pushViewControllerAnimated(std::move(controller), animated);
}

// Cancel.

void QNPKImagePickerController::cancelButtonClick()
{
    VX_CHECK_MAIN_THREAD();
    // Without auto-dismiss the delegate hears at once and the picker stays up; with it, the
    // delegate hears only after the dismissal completes, and only if the picker is still alive.
    if (!m_autoDismiss) {
        callDelegateMethod();
        return;
    }
    Weak<QNPKImagePickerController> weakSelf(this);
    dismissViewControllerAnimatedCompletion(true, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->callDelegateMethod();
    });
}

void QNPKImagePickerController::callDelegateMethod()
{
    VX_CHECK_MAIN_THREAD();
    // The delegate or the handler may release the picker, so a local reference keeps it alive
    // while both are called.
    Ref<QNPKImagePickerController> keep(this);
    auto delegate = pickerDelegate();
    // The delegate is called first, and only when it answers the selector; the handler block runs
    // after it whether or not the delegate was called.
    if (delegate && delegate->respondsToSelector(objc::Sel("pk_imagePickerControllerDidCancel:")))
        objc::send(delegate, "pk_imagePickerControllerDidCancel:", keep);
    if (imagePickerControllerDidCancelHandle)
        imagePickerControllerDidCancelHandle();
}

// The HUD and alerts.

void QNPKImagePickerController::showProgressHUDScheduling(bool scheduleTimeout)
{
    VX_CHECK_MAIN_THREAD();
    // The HUD's views are built once and kept; later calls only restart the indicator and put the
    // root back on the key window.
    if (!m_hudRoot) {
        m_hudRoot = UIButton::buttonWithType(UIButtonTypeCustom);
        m_hudRoot->setBackgroundColor(UIColor::clearColor());
        m_hudContainer = objc::make<UIView>();
        m_hudContainer->layer()->setCornerRadius(8);
        m_hudContainer->setClipsToBounds(true);
        m_hudContainer->setBackgroundColor(UIColor::colorWithWhite(1.0 / 3, 1));
        m_hudContainer->setAlpha(0.7);
        m_hudIndicator = objc::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyleLarge);
        m_hudIndicator->setColor(UIColor::whiteColor());
        m_hudLabel = objc::make<UILabel>();
        m_hudLabel->setTextAlignment(NSTextAlignmentCenter);
        m_hudLabel->setText(m_processHintStr);
        m_hudLabel->setFont(UIFont::systemFontOfSize(15));
        m_hudLabel->setTextColor(UIColor::whiteColor());
        m_hudContainer->addSubview(m_hudLabel);
        m_hudContainer->addSubview(m_hudIndicator);
        m_hudRoot->addSubview(m_hudContainer);
        layoutHUD();
    }
    m_hudIndicator->startAnimating();
    // The root covers the window, so nothing under it takes touches while the HUD is up.
    if (auto window = UIApplication::sharedApplication()->keyWindow()) {
        // With no key window nothing is shown, although the indicator is still started.
        m_hudRoot->setFrame(window->bounds());
        window->addSubview(m_hudRoot);
    }
    if (!scheduleTimeout)
        return;
    // The timeout leaves the HUD up: whoever showed it hides it when its work ends.
    Weak<QNPKImagePickerController> weakSelf(this);
    dispatch::MainLoop::main().postDelayed(static_cast<double>(m_timeout), [weakSelf] { (void)weakSelf.lock(); });
}

void QNPKImagePickerController::hideProgressHUD()
{
    VX_CHECK_MAIN_THREAD();
    // Before the first show there is nothing to hide; afterwards the views are kept for the next
    // show.
    if (!m_hudRoot)
        return;
    m_hudIndicator->stopAnimating();
    m_hudRoot->removeFromSuperview();
}

void QNPKImagePickerController::layoutHUD()
{
    if (!m_hudContainer)
        return;
    CGSize const size = view()->bounds().size;
    // A 120 by 90 box centred in the controller's view: in a 375 by 667 view its origin is (127.5,
    // 288.5); the 30 point indicator is centred at x 45, and the label fills the lower 50 points.
    m_hudContainer->setFrame({ { (size.width - 120) / 2, (size.height - 90) / 2 }, { 120, 90 } });
    m_hudIndicator->setFrame({ { 45, 15 }, { 30, 30 } });
    m_hudLabel->setFrame({ { 0, 40 }, { 120, 50 } });
}

void QNPKImagePickerController::viewDidLayoutSubviews()
{
    UINavigationController::viewDidLayoutSubviews();
    // Re-centres the HUD box after each layout pass, such as one caused by rotation.
    layoutHUD();
}

void QNPKImagePickerController::viewWillDisappear(bool animated)
{
    UINavigationController::viewWillDisappear(animated);
    // Takes down any HUD still up when the picker goes off screen.
    hideProgressHUD();
}

Ref<NSObject> QNPKImagePickerController::showAlertWithTitle(std::string const& title)
{
    VX_CHECK_MAIN_THREAD();
    // Returns the alert so the caller can later pass it to hideAlertView; its only action, OK, has
    // no handler.
    auto alert = UIAlertController::alertControllerWithTitle(title, "", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle(qnpkLocalizedStringForKey("OK"), UIAlertActionStyleDefault, nullptr));
    presentViewControllerAnimatedCompletion(alert, true, nullptr);
    return alert;
}

void QNPKImagePickerController::hideAlertView(Ref<NSObject> alert)
{
    VX_CHECK_MAIN_THREAD();
    // Accepts either alert type; anything else, null included, is ignored.
    if (auto controller = ref_cast<UIAlertController>(alert))
        controller->dismissViewControllerAnimatedCompletion(true, nullptr);
    else if (auto view = ref_cast<UIAlertView>(alert))
        view->dismissWithClickedButtonIndex(0, true);
}

Ref<UIImage> QNPKImagePickerController::createImageWithColorSizeRadius(Ref<UIColor> color, CGSize size, CGFloat radius) const
{
    VX_CHECK_MAIN_THREAD();
    auto shape = objc::make<UIView>(CGRect { { 0, 0 }, size });
    // A null colour means the theme colour; a square whose radius is half its side, as the callers
    // here use, gives a circle.
    shape->setBackgroundColor(color ? color : m_iconThemeColor);
    shape->layer()->setCornerRadius(radius);
    shape->setClipsToBounds(true);
    // Rendered at the main screen's scale, so a 48 point image is 96 pixels on a side at scale 2.
    return renderViewToImage(shape.get(), UIScreen::mainScreen()->scale());
}

}
