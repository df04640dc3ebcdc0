// The start of a pick: options, permission and its alert, the picker's set-up and presentation,
// cancel, the popover, closing, the frame's close and the authorization answers.

#include "media/capture/gallery/tg_gallery.h"

#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/weak.h"
#include "platform/photos/al_assets_library.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/uikit/ui_alert_action.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_alert_controller.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/foreign_callback.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/window/tmb_core_app_frame.h"

using namespace uikit;
using foundation::Value;
using media::QNPKImageManager;
using media::QNPKImagePickerController;
using photos::PHPhotoLibrary;

namespace {

// Popovers are for the oldest systems the runtime knows; the platform's own picker for the very
// oldest.
constexpr int kLastPopoverSystemVersion = 2;
// A system version at or below this uses the platform picker; kLastStatusBarVersion decides where
// dismissPicker restores the status bar style; kColumns is the picker's column count.
constexpr int kLastSystemPickerVersion = 0;
constexpr int kLastStatusBarVersion = 1;
constexpr long kColumns = 4;
// A multiple pick that allows nothing could never be finished: the picker's own default.
constexpr long kDefaultMaximum = 9;

// On systems at or above major version 14, status is read for the read-write access level, and
// only there can limited access count.
bool hasLimitedAccess() { return JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(14); }

long photoLibraryStatus()
{
    // Older systems use the plain status without an access level.
    return hasLimitedAccess() ? PHPhotoLibrary::authorizationStatusForAccessLevel(photos::PHAccessLevelReadWrite)
                              : PHPhotoLibrary::authorizationStatus();
}

// Limited counts only where the access level exists.
bool isLimited(long status) { return status == photos::PHAuthorizationStatusLimited && hasLimitedAccess(); }

bool isPad() { return UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad; }

bool popoversSupported()
{
    // All three must hold: an old enough system, an available popover class, and an iPad.
    return JTDeviceOSInfo::systemVersion() <= kLastPopoverSystemVersion && popoverControllerClass() && isPad();
}

}

TGGallery::~TGGallery()
{
    // Marking the chain closed stops background work and queued replies that still hold it.
    if (m_chain)
        m_chain->closed = true;
}

void TGGallery::pick(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    // Arguments that do not pass their check return without any answer.
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId(0);
    // A second picker would share the image manager's option and crop handlers with the first,
    // whose chain would then answer with the second's settings; one that comes while the user is
    // asked for access would take the first's options.
    if (m_hasPendingOperation || m_askingAccess) {
        toErrorCallback(callbackId, kPendingCode);
        return;
    }
    auto frame = JSFrameContext();
    // With no frame, a zero rect is passed as the bounds.
    auto option = TGGalleryOption::optionWithJSON(args[1], frame ? frame->bounds() : CGRect {});
    // The optional third argument, when it is a string, is the callback called when the user picks
    // over the maximum.
    option->setOnmaxedCBId(args.count() > 2 && args[2].isString() ? std::optional(args[2].asString()) : std::nullopt);
    option->setCallbackId(callbackId);
    if (option->multiple() && option->maximum() < 1)
        option->setMaximum(kDefaultMaximum);

    // The folder must be one the page may write, before anything is shown.
    JTFileNaming probe;
    // The probe name only resolves the folder; nothing is written under it.
    probe.filename = "probe";
    auto const target = JTPathUtil::absolutePath(option->savePath().value_or(""), probe, pathContext());
    if (!target || !JTPathUtil::allowsWritePath(*target, pathContext())) {
        toErrorCallback(callbackId, kNoFileCode);
        return;
    }
    // The options are stored only after every check passes; decide and everything after read them
    // from here.
    m_options = option;
    decide(photoLibraryStatus(), false);
}

void TGGallery::decide(long status, bool asked)
{
    if (!m_options)
        return;
    // kNoSavedPhotosCode when no saved-photos album is available, else kPendingCode when a pick is
    // pending, else 0, which means no error.
    std::int64_t const base = !UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeSavedPhotosAlbum)
        ? kNoSavedPhotosCode
        : m_hasPendingOperation ? kPendingCode
                                : 0;
    switch (status) {
    case photos::PHAuthorizationStatusAuthorized:
        presentPicker();
        return;
    case photos::PHAuthorizationStatusDenied:
        handleError(kDeniedPickCode, status);
        return;
    case photos::PHAuthorizationStatusRestricted:
        // Left unanswered, the page would wait for ever: restricted access is answered as denied.
        handleError(base != 0 ? base : kDeniedPickCode, status);
        return;
    case photos::PHAuthorizationStatusNotDetermined:
        // On the first pass the user is asked. A reply that is still NotDetermined comes back with
        // asked true and reaches the default case.
        if (!asked) {
            // The plain request's answer knows no limited access: the level this pick needs is
            // read again once the user has answered.
            m_askingAccess = true;
            PHPhotoLibrary::requestAuthorization(runtime::onMainThread(this, [](TGGallery& self, long answered) {
                // The flag is cleared before deciding, so pick accepts new calls again.
                self.m_askingAccess = false;
                self.decide(answered == photos::PHAuthorizationStatusNotDetermined ? answered : photoLibraryStatus(), true);
            }));
            return;
        }
        [[fallthrough]];
    default:
        // Limited maps to kLimitedCode. Any other status takes the base code, and a base of 0
        // makes handleError do nothing.
        handleError(isLimited(status) ? kLimitedCode : base, status);
    }
}

void TGGallery::handleError(std::int64_t code, long status)
{
    // Code 0 answers nothing and shows nothing.
    if (code == 0)
        return;
    // Limited access is not answered as an error, because the picker may still open.
    if (code != kLimitedCode)
        answerError(code);
    if (!m_options->permissionAlert()) {
        // Without the permission alert, limited access goes straight to the picker; any other code
        // has already been answered.
        if (code == kLimitedCode)
            presentPicker();
        return;
    }
    showPermissionAlert(code, status);
}

void TGGallery::showPermissionAlert(std::int64_t code, long status)
{
    bool const limited = isLimited(status);
    std::string titleKey;
    std::string messageKey;
    // Only a denied or limited status gets an alert; a restricted one returns here, already
    // answered by handleError.
    if (status == photos::PHAuthorizationStatusDenied) {
        titleKey = "Can not access photos in album";
        messageKey = "No photo access";
    } else if (limited) {
        titleKey = "Can not access all photos in album";
        messageKey = "Photo access restricted";
    } else {
        return;
    }
    auto const title = media::qnpkLocalizedStringForKey(titleKey);
    auto const message = media::qnpkLocalizedStringForKey(messageKey);
    // A missing translation shows no alert at all.
    if (title.empty() || message.empty())
        return;
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    // Weak, so an action that runs after the plugin is gone does nothing.
    Weak<TGGallery> self(this);
    // The actions run once the alert has gone.
    alert->addAction(UIAlertAction::actionWithTitle(media::qnpkLocalizedStringForKey("Go to system settings"), UIAlertActionStyleDefault,
        [self, code](Ref<UIAlertAction>) {
            auto gallery = self.lock();
            // For limited access, going to settings also opens the picker; settings open only when
            // the URL can be opened.
            if (gallery && code == kLimitedCode)
                gallery->presentPicker();
            auto settings = foundation::NSURL::URLWithString(UIApplicationOpenSettingsURLString);
            auto application = UIApplication::sharedApplication();
            if (application->canOpenURL(settings))
                application->openURLOptionsCompletion(settings, foundation::NSDictionary::create(), nullptr);
        }));
    if (limited) {
        alert->addAction(UIAlertAction::actionWithTitle(media::qnpkLocalizedStringForKey("Limit Alert Tips"), UIAlertActionStyleDefault,
            [self](Ref<UIAlertAction>) {
                if (auto gallery = self.lock())
                    gallery->presentPicker();
            }));
    }
    // The id is captured when the alert is built; a cancel answers it with kCancelledCode.
    auto const callbackId = this->callbackId();
    alert->addAction(UIAlertAction::actionWithTitle(media::qnpkLocalizedStringForKey("Cancel"), UIAlertActionStyleCancel,
        [self, callbackId](Ref<UIAlertAction>) {
            if (auto gallery = self.lock())
                gallery->toErrorCallback(callbackId, kCancelledCode);
        }));
    // Presented later from the root view controller; without one, no alert appears.
    runtime::runLater(this, [alert](TGGallery& self) {
        if (auto root = self.rootViewController())
            root->presentViewControllerAnimatedCompletion(alert, true, nullptr);
    });
}

void TGGallery::presentPicker()
{
    auto option = m_options;
    // Repeated by the alert actions: with no options, or a picker already up, nothing opens.
    if (!option || m_hasPendingOperation)
        return;
    // Old systems get the platform picker, with media types taken from the filter; any filter
    // other than videos or images allows both.
    if (JTDeviceOSInfo::systemVersion() <= kLastSystemPickerVersion) {
        auto picker = objc::make<UIImagePickerController>();
        picker->setDelegate(Ref<NSObject>(this));
        picker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
        picker->setModalPresentationStyle(UIModalPresentationFullScreen);
        switch (option->filters()) {
        case TGGalleryFilter::videos:
            picker->setMediaTypes({ kUTTypeMovie });
            break;
        case TGGalleryFilter::images:
            picker->setMediaTypes({ kUTTypeImage });
            break;
        default:
            picker->setMediaTypes({ kUTTypeMovie, kUTTypeImage });
        }
        m_systemPickerController = picker;
        presentShown(picker);
        return;
    }
    auto manager = QNPKImageManager::manager();
    // The manager is shared, so the path context and option are set on it again for each pick.
    manager->setPathContext(pathContext());
    manager->setOption(option);
    // Crop handlers are installed only when both crop sizes are at least 1.
    if (option->cropWidth() >= 1 && option->cropHeight() >= 1)
        installCropHandlers();
    // A single pick allows one item; a multiple pick uses the maximum, which pick has already
    // raised to at least 1.
    long const maximum = option->multiple() ? static_cast<long>(option->maximum()) : 1;
    auto picker = objc::make<QNPKImagePickerController>()->initWithMaxImagesCountColumnNumberDelegate(maximum, kColumns, Ref<NSObject>(this));
    picker->setModalPresentationStyle(UIModalPresentationFullScreen);
    auto const filters = option->filters();
    picker->setAllowPickingVideo(filters != TGGalleryFilter::images);
    picker->setAllowPickingImage(filters != TGGalleryFilter::videos);
    picker->setAllowPreview(true);
    // The picker never closes itself; dismissPicker does it.
    picker->setAutoDismiss(false);
    picker->setAllowPickingGif(true);
    picker->setMaxImagesCount(maximum);
    // Crop mode runs after the general settings and overrides them: one item, no GIF.
    if (option->isCropMode()) {
        picker->setMaxImagesCount(1);
        picker->setAllowPickingGif(false);
    }
    if (filters != TGGalleryFilter::images)
        picker->setAllowPickingMultipleVideo(true);
    // The compress-mode switch below runs after this, and its default case turns the original
    // option on.
    if (filters == TGGalleryFilter::videos)
        picker->setAllowPickingOriginalPhoto(false);

    // Preselection maps each path through shortPath to an asset remembered by rememberWritten;
    // unknown or unmappable paths are skipped.
    m_selectedAssets.clear();
    {
        std::lock_guard lock(m_selectLock);
        for (auto const& path : option->selected().value_or(std::vector<std::string> {})) {
            auto const key = shortPath(path);
            if (!key)
                continue;
            if (auto found = m_defalutSelectImages.find(*key); found != m_defalutSelectImages.end())
                m_selectedAssets.push_back(found->second);
        }
    }
    picker->setShowSelectedIndex(true);
    if (!m_selectedAssets.empty())
        picker->setSelectedAssets(foundation::NSArray::create(std::vector<Ref<NSObject>>(m_selectedAssets.begin(), m_selectedAssets.end())));

    // compressedOnly hides the original option, originalOnly forces originals in both picker and
    // manager, and userChooses leaves the picker's setting alone.
    switch (option->compressMode()) {
    case TGCompressMode::compressedOnly:
        picker->setAllowPickingOriginalPhoto(false);
        break;
    case TGCompressMode::originalOnly:
        picker->setIsSelectOriginalPhoto(true);
        manager->setOriginImageOnly(true);
        break;
    case TGCompressMode::userChooses:
        break;
    default:
        picker->setAllowPickingOriginalPhoto(true);
    }
    // The picker is stored before it is shown, because the delegate callbacks compare against
    // m_pickerController.
    m_pickerController = picker;
    presentShown(picker);
}

CGRect TGGallery::defaultPopoverRect(CGRect frameBounds)
{
    // A 1x1 rect at the frame's centre, raised by kPopoverLift: a frame at 0,0 sized 100x200 gives
    // x 50 and y 100 minus kPopoverLift.
    return { { CGRectGetMidX(frameBounds), CGRectGetMidY(frameBounds) - kPopoverLift }, { 1, 1 } };
}

CGRect TGGallery::popoverRect() const
{
    // A valid rect from the page wins; otherwise the default is built from the frame's frame, not
    // its bounds.
    if (m_options && m_options->rectValid())
        return m_options->rect();
    auto frame = JSFrameContext();
    return defaultPopoverRect(frame ? frame->frame() : CGRect {});
}

void TGGallery::presentShown(Ref<UIViewController> shown)
{
    bool const animated = m_options->animation();
    if (popoversSupported()) {
        // A popover is created only when none is held; closePick clears it after each pick.
        if (!m_popoverController) {
            m_popoverController = UIPopoverController::create(shown);
            m_popoverController->setDelegate(Ref<NSObject>(this));
        }
        auto frame = JSFrameContext();
        // The arrow may point anywhere for a rect the page gave, and only up for the default one.
        m_popoverController->presentPopoverFromRect(popoverRect(), frame ? frame->superview() : nullptr,
            m_options->rectValid() ? UIPopoverArrowDirectionAny : UIPopoverArrowDirectionUp, animated);
    } else {
        presentViewController(shown, animated, nullptr);
    }
    // Set on both paths, so pick and presentPicker refuse a second picker.
    m_hasPendingOperation = true;
}

void TGGallery::onNeedLayout()
{
    // Only a visible popover of a live pick is moved, re-presented at the recomputed rect.
    if (!m_popoverController || !m_popoverController->isPopoverVisible() || !m_options)
        return;
    auto frame = JSFrameContext();
    m_popoverController->presentPopoverFromRect(popoverRect(), frame ? frame->superview() : nullptr,
        m_options->rectValid() ? UIPopoverArrowDirectionAny : UIPopoverArrowDirectionUp, true);
}

// Ending.

void TGGallery::pk_imagePickerControllerDidCancel(Ref<QNPKImagePickerController> picker)
{
    VX_CHECK_MAIN_THREAD();
    // Only the current picker's cancel counts.
    if (picker && picker == m_pickerController)
        endCancelledPick();
}

void TGGallery::imagePickerControllerDidCancel(Ref<UIImagePickerController> picker)
{
    VX_CHECK_MAIN_THREAD();
    if (picker && picker == m_systemPickerController)
        endCancelledPick();
}

// The answer must come before closePick, which clears the options that hold the callback id.
void TGGallery::endCancelledPick()
{
    m_hasPendingOperation = false;
    dismissPicker();
    answerCancel();
    closePick();
}

void TGGallery::answerCancel()
{
    // Legacy library denial, checked only when the system version is above 0, turns a cancel into
    // kDeniedPickCode.
    bool const denied = JTDeviceOSInfo::systemVersion() > 0
        && photos::ALAssetsLibrary::authorizationStatus() == photos::ALAuthorizationStatusDenied;
    answerError(denied ? kDeniedPickCode : kCancelledCode);
}

void TGGallery::popoverControllerDidDismissPopover(Ref<UIPopoverController> popover)
{
    VX_CHECK_MAIN_THREAD();
    // Only the current popover's dismissal counts.
    if (!popover || popover != m_popoverController)
        return;
    dismissPicker();
    // A cancel is answered only when a callback id exists; closePick runs either way.
    if (m_options && m_options->callbackId()) {
        m_popoverController = nullptr;
        answerCancel();
    }
    closePick();
}

void TGGallery::pk_imagePickerControllerPickOverMaxCount(Ref<QNPKImagePickerController>)
{
    // Only sent when the page gave the third argument to pick, with the value 0.
    if (m_options && m_options->onmaxedCBId())
        toSucessCallback(*m_options->onmaxedCBId(), std::int64_t(0), true);
}

void TGGallery::dismissPicker()
{
    // With no options, the dismissal is animated.
    bool const animated = m_options ? m_options->animation() : true;
    if (m_popoverController) {
        m_popoverController->dismissPopoverAnimated(animated);
        m_popoverController->setDelegate(nullptr);
    } else {
        // Only what this plugin presented: another plugin's screen may be up instead.
        for (Ref<UIViewController> shown : { Ref<UIViewController>(m_pickerController), Ref<UIViewController>(m_systemPickerController) }) {
            // The first of the two pickers that is still presented is dismissed, and the loop
            // stops there.
            if (auto presenting = shown ? shown->presentingViewController() : nullptr) {
                presenting->dismissViewControllerAnimatedCompletion(animated, nullptr);
                break;
            }
        }
    }
    // The saved status bar style comes back only on the oldest systems.
    if (JTDeviceOSInfo::systemVersion() <= kLastStatusBarVersion)
        UIApplication::sharedApplication()->setStatusBarStyle(m_statusBarStyle);
}

void TGGallery::closePick()
{
    // Closing the chain stops its work and replies. The retry waiter, partial results and
    // delegates are cleared before the references drop, and clearing the options ends pending
    // answers.
    m_hasPendingOperation = false;
    if (m_chain)
        m_chain->closed = true;
    m_chain = nullptr;
    m_retryWaiter = nullptr;
    m_tempResultMap.reset();
    if (m_pickerController)
        m_pickerController->setPickerDelegate(nullptr);
    if (m_systemPickerController)
        m_systemPickerController->setDelegate(nullptr);
    if (m_popoverController)
        m_popoverController->setDelegate(nullptr);
    m_pickerController = nullptr;
    m_systemPickerController = nullptr;
    m_popoverController = nullptr;
    m_options = nullptr;
}

void TGGallery::onOwnFrameWillClose()
{
    VX_CHECK_MAIN_THREAD();
    // Only this page's close; nothing is answered to a page that is going.
    auto shown = m_pickerController ? Ref<UIViewController>(m_pickerController) : Ref<UIViewController>(m_systemPickerController);
    // Dismissed only when the picker's view is in a window or the popover is visible; closePick
    // runs in every case.
    if (shown && shown->isViewLoaded() && shown->view()->window())
        dismissPicker();
    else if (m_popoverController && m_popoverController->isPopoverVisible())
        dismissPicker();
    closePick();
}

// Answers.

std::string TGGallery::callbackId() const { return m_options ? m_options->callbackId().value_or("") : std::string(); }

void TGGallery::answerError(std::int64_t code) { toErrorCallback(callbackId(), code); }

// Unlike answerError, the error result carries only the integer code.
void TGGallery::answerBareInteger(std::int64_t code)
{
    toCallback(callbackId(), TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, Value(code)));
}

// Codes of this plugin get their own messages; every other code falls back to TGPlugin.
std::string TGGallery::errorMsgWithCode(std::int64_t code)
{
    switch (code) {
    case kVideoExportCode:
        return "Video export failed";
    case kPendingCode:
        return "another pick is pending";
    case kDeniedPickCode:
        return "no access to the photo library";
    default:
        return TGPlugin::errorMsgWithCode(code);
    }
}

// The key is the path from the first occurrence of the app ID onward: for ID "abc",
// "/data/abc/photos/x.png" gives "abc/photos/x.png". An empty ID or no match gives no key.
std::optional<std::string> TGGallery::shortPath(std::filesystem::path const& path) const
{
    auto app = appContext();
    if (!app || !app->appInfo())
        return std::nullopt;
    auto const id = app->appInfo()->appID();
    auto const text = path.string();
    auto const at = id.empty() ? std::string::npos : text.find(id);
    if (at == std::string::npos)
        return std::nullopt;
    return text.substr(at);
}

std::map<std::string, Ref<photos::PHAsset>> TGGallery::defalutSelectImages() const
{
    // A copy taken under the lock, so callers never hold the live map.
    std::lock_guard lock(m_selectLock);
    return m_defalutSelectImages;
}

// Authorization.

int TGGallery::authorizeStatus()
{
    // Reads the legacy library status; any status other than the three listed, authorized
    // included, maps to authorized.
    switch (photos::ALAssetsLibrary::authorizationStatus()) {
    case photos::ALAuthorizationStatusNotDetermined:
        return TGAuthorizeStatusNotDetermined;
    case photos::ALAuthorizationStatusRestricted:
        return TGAuthorizeStatusRestricted;
    case photos::ALAuthorizationStatusDenied:
        return TGAuthorizeStatusDenied;
    default:
        return TGAuthorizeStatusAuthorized;
    }
}

Ref<foundation::NSString> TGGallery::authorizationStatus()
{
    // Restricted counts as denied and limited as authorized; not determined and anything else map
    // to notDetermined.
    switch (photoLibraryStatus()) {
    case photos::PHAuthorizationStatusRestricted:
    case photos::PHAuthorizationStatusDenied:
        return foundation::NSString::create(std::string(g_tmb_string_denied));
    case photos::PHAuthorizationStatusAuthorized:
    case photos::PHAuthorizationStatusLimited:
        return foundation::NSString::create(std::string(g_tmb_string_authorized));
    default:
        return foundation::NSString::create(std::string(g_tmb_string_notDetermined));
    }
}
