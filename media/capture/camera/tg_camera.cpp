#include "media/capture/camera/tg_camera.h"

#include "media/capture/camera/tg_empty_black_view_controller.h"
#include "media/capture/camera/tg_image_picker_controller.h"
#include "media/capture/common/qn_luban_compress.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_url_asset.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/atomic_file_writer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_log.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/weak.h"
#include "platform/photoeditor/pe_photo_edit_controller.h"
#include "platform/progressview/progress_hud.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_types.h"
#include "platform/uikit/ui_window.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/media/qn_video_info_model.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OBJC_DEFINE_CLASS(TGCamera)

using namespace uikit;
using foundation::Value;
using Path = std::filesystem::path;
using media::QNPKImageManager;

namespace {

constexpr char kDeviceBusy[] = "device busy";
constexpr char kDeviceInvalid[] = "device invalid";
constexpr char kNoSupport[] = "no support";
constexpr char kNoCameraPermission[] = "No filming permission";
constexpr char kNoMicrophonePermission[] = "No microphone permissions";
constexpr char kCancel[] = "cancel";
constexpr char kVideoExportFailed[] = "Video export failed";
constexpr char kSavePathRefused[] = "save path not writable";
constexpr char kCropEditFailed[] = "照片编辑失败";

// Popovers are for the oldest systems the runtime knows.
constexpr int kLastPopoverSystemVersion = 2;

bool isPad() { return UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad; }

void writeLog(std::string_view text) { foundation::SystemLog::write(foundation::SystemLog::Level::notice, "camera", text); }

// Whole, never over a file that is there by then.
bool writeNewFile(Path const& target, foundation::NSData const& data)
{
    if (!JTPathUtil::ensureDirExist(target.parent_path()))
        return false;
    auto writer = foundation::AtomicFileWriter::begin(target);
    return writer && writer->append(data.bytes()) && writer->commitWithoutReplacing();
}

bool writeFile(Path const& target, foundation::NSData const& data)
{
    if (!JTPathUtil::ensureDirExist(target.parent_path()))
        return false;
    auto writer = foundation::AtomicFileWriter::begin(target);
    return writer && writer->append(data.bytes()) && writer->commit();
}

Ref<foundation::NSData> encoded(UIImage const& image, bool jpeg, double quality)
{
    return jpeg ? image.jpegData(quality) : image.pngData();
}

void removeQuietly(Path const& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}

void TGCamera::defineMethods(objc::ClassBuilder<TGCamera>& b)
{
    TMBScriptActions::action(b, "captureImage:", &TGCamera::captureImage);
    TMBScriptActions::action(b, "startVideoCapture:", &TGCamera::startVideoCapture);
    TMBScriptActions::action(b, "stopVideoCapture:", &TGCamera::stopVideoCapture);
    TMBScriptActions::action(b, "getCamera:", &TGCamera::getCamera);
    b.classMethod("authorizationStatusForVideoType", &TGCamera::authorizationStatusForVideoType);
    b.method("onDeviceOrientationDidChange:", &TGCamera::onDeviceOrientationDidChange);
    b.conformsTo(UIImagePickerControllerDelegateProtocol());
    b.method("imagePickerController:didFinishPickingMediaWithInfo:", &TGCamera::imagePickerControllerDidFinishPickingMediaWithInfo);
    b.method("imagePickerControllerDidCancel:", &TGCamera::imagePickerControllerDidCancel);
    b.method("popoverControllerDidDismissPopover:", &TGCamera::popoverControllerDidDismissPopover);
}

TGCamera::TGCamera()
{
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, UIDeviceOrientationDidChangeNotification, nullptr,
        [self = Weak<TGCamera>(this)](foundation::NSNotification const&) {
            if (auto camera = self.lock())
                camera->onDeviceOrientationDidChange(nullptr);
        });
}

TGCamera::~TGCamera() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

// Actions.

void TGCamera::captureImage(Ref<TGMethod> m) { start(std::move(m), true); }

void TGCamera::startVideoCapture(Ref<TGMethod> m) { start(std::move(m), false); }

void TGCamera::stopVideoCapture(Ref<TGMethod>)
{
    if (m_pickerController)
        m_pickerController->stopVideoCapture();
}

void TGCamera::getCamera(Ref<TGMethod>) { }

void TGCamera::start(Ref<TGMethod> m, bool photo)
{
    runtime::CallArguments const args(*m);
    if (!args.passed() || args.count() == 0)
        return;
    auto option = TGCameraOption::optionWithJSON(args[1]);
    option->setCallbackId(args.callbackId(0));
    option->setCaptureMode(photo ? 1 : 0);
    if (!photo) {
        // A crop step has no still to start from in a video.
        option->setCrop(Value());
        option->setCropWidth(0);
        option->setCropHeight(0);
    }
    if (photo && option->isCropMode())
        m_command = m;
    checkCameraPermission([self = Weak<TGCamera>(this), option, photo](bool granted) {
        auto camera = self.lock();
        if (!camera)
            return;
        auto const callbackId = option->callbackId().value_or("");
        if (!granted)
            return camera->answer(callbackId, kErrorStatus, kNoCameraPermission);
        if (photo)
            return camera->startWithOption(option);
        camera->checkMicrophonePermission([self, option, callbackId](bool heard) {
            auto camera = self.lock();
            if (!camera)
                return;
            if (!heard)
                return camera->answer(callbackId, kErrorStatus, kNoMicrophonePermission);
            camera->startWithOption(option);
        });
    });
}

void TGCamera::checkCameraPermission(std::function<void(bool)> then)
{
    switch (avfoundation::AVCaptureDevice::authorizationStatusForMediaType(avfoundation::AVMediaTypeVideo)) {
    case avfoundation::AVAuthorizationStatusRestricted:
    case avfoundation::AVAuthorizationStatusDenied:
        return then(false);
    case avfoundation::AVAuthorizationStatusAuthorized:
        return then(true);
    default:
        // The completion already runs on the main loop.
        avfoundation::AVCaptureDevice::requestAccessForMediaTypeCompletionHandler(avfoundation::AVMediaTypeVideo, std::move(then));
    }
}

void TGCamera::checkMicrophonePermission(std::function<void(bool)> then)
{
    auto session = avfoundation::AVAudioSession::sharedInstance();
    switch (session->recordPermission()) {
    case avfoundation::AVAudioSessionRecordPermissionGranted:
        return then(true);
    case avfoundation::AVAudioSessionRecordPermissionUndetermined:
        session->setCategory(avfoundation::AVAudioSessionCategoryPlayAndRecord);
        session->requestRecordPermission([then = std::move(then)](bool granted) {
            TMBCore::runInMainThread([then, granted] { then(granted); });
        });
        return;
    default:
        return then(false);
    }
}

void TGCamera::startWithOption(Ref<TGCameraOption> option)
{
    auto const callbackId = option->callbackId().value_or("");
    if (m_hasPendingOperation)
        return answer(callbackId, kErrorStatus, kDeviceBusy);
    auto const device = option->cameraDevice() == 1 ? UIImagePickerControllerCameraDeviceFront : UIImagePickerControllerCameraDeviceRear;
    if (!UIImagePickerController::isCameraDeviceAvailable(device))
        return answer(callbackId, kErrorStatus, kDeviceInvalid);
    auto const modes = UIImagePickerController::availableCaptureModesForCameraDevice(device);
    auto const mode = option->isPhoto() ? UIImagePickerControllerCameraCaptureModePhoto : UIImagePickerControllerCameraCaptureModeVideo;
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        return answer(callbackId, kErrorStatus, kNoSupport);

    // The target is known, and allowed, before the camera opens: a shot the page may not keep
    // is never taken.
    auto const target = option->isPhoto()
        ? JTPathUtil::absolutePath(option->savePath().value_or(""), "photo_", option->isJPEG() ? g_tmb_string_jpg : g_tmb_string_png, pathContext())
        : JTPathUtil::absolutePath(option->savePath().value_or(""), "video_", "mp4", pathContext());
    if (!target || !JTPathUtil::allowsWritePath(*target, pathContext()))
        return answer(callbackId, kErrorStatus, kSavePathRefused);

    auto picker = objc::make<TGImagePickerController>();
    picker->setDelegate(Ref<NSObject>(this));
    picker->setCallbackId(option->callbackId());
    picker->setAnimated(true);
    picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
    picker->setCameraDevice(device);
    picker->setVideoQuality(static_cast<NSInteger>(option->resolution()));
    picker->setImageExportPreset(UIImagePickerControllerImageURLExportPresetCurrent);
    picker->setMediaTypes({ option->isPhoto() ? kUTTypeImage : kUTTypeMovie });
    if (option->isCropMode() && !m_emptyViewController) {
        m_emptyViewController = objc::make<TGEmptyBlackViewController>();
        m_emptyViewController->view()->setBackgroundColor(UIColor::clearColor());
    }
    picker->setSaveFileName(*target);
    if (option->isPhoto())
        m_saveFileName = *target;
    else
        picker->setVideoMaximumDuration(option->videoMaximumDuration());

    m_options = option;
    m_pickerController = picker;
    popImgaeControllerWithOptions(option);
    m_hasPendingOperation = true;
}

CGRect TGCamera::defaultPopoverRect(CGRect frameBounds, bool landscape)
{
    CGFloat const lift = landscape ? kPopoverLiftLandscape : kPopoverLiftPortrait;
    return { { CGRectGetMidX(frameBounds), CGRectGetMidY(frameBounds) - lift }, { 1, 1 } };
}

CGRect TGCamera::popoverRect() const
{
    if (m_options && m_options->rectValid())
        return m_options->rect();
    auto frame = JSFrameContext();
    auto const orientation = UIDevice::currentDevice()->orientation();
    bool const landscape = orientation == UIDeviceOrientationLandscapeLeft || orientation == UIDeviceOrientationLandscapeRight;
    return defaultPopoverRect(frame ? frame->frame() : CGRect {}, landscape);
}

void TGCamera::popImgaeControllerWithOptions(Ref<TGCameraOption> option)
{
    auto picker = m_pickerController;
    if (JTDeviceOSInfo::systemVersion() <= kLastPopoverSystemVersion && popoverControllerClass() && isPad()) {
        auto popover = picker->popoverController();
        if (!popover) {
            popover = UIPopoverController::create(picker);
            picker->setPopoverController(popover);
        }
        picker->setPopoverSupported(true);
        popover->setDelegate(Ref<NSObject>(this));
        auto frame = JSFrameContext();
        popover->presentPopoverFromRect(popoverRect(), frame ? frame->superview() : nullptr,
            option->rectValid() ? UIPopoverArrowDirectionAny : UIPopoverArrowDirectionUp, true);
        return;
    }
    if (option->isCropMode() && m_emptyViewController) {
        m_emptyViewController->addImagePicker(picker);
        if (!m_editCanceled) {
            m_hasPendingOperation = false;
            m_emptyViewController->setModalPresentationStyle(UIModalPresentationFullScreen);
            presentViewController(m_emptyViewController, false, nullptr);
        }
        return;
    }
    presentViewController(picker, option->animation(), nullptr);
}

// Finishing.

void TGCamera::imagePickerControllerDidFinishPickingMediaWithInfo(Ref<UIImagePickerController> picked,
    Ref<foundation::NSDictionary> info)
{
    auto picker = ref_cast<TGImagePickerController>(picked);
    if (!picker || picker != m_pickerController || !info || !m_options)
        return;
    auto const type = info->objectForKey(UIImagePickerControllerMediaType);
    std::string const mediaType = type ? type->description() : std::string();
    auto image = ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerOriginalImage));
    auto movie = ref_cast<foundation::NSURL>(info->objectForKey(UIImagePickerControllerMediaURL));

    Ref<NSObject> hud;
    if (mediaType == kUTTypeMovie) {
        if (auto window = UIApplication::sharedApplication()->keyWindow())
            hud = progressview::ProgressHUD::showHUDAddedTo(window, true);
    }
    if (auto popover = picker->popoverController(); popover && popover->isPopoverVisible()) {
        popover->dismissPopoverAnimated(true);
        popover->setDelegate(nullptr);
        picker->setPopoverController(nullptr);
    } else {
        auto gallery = objc::make<TGGalleryOption>();
        gallery->setCrop(m_options->crop());
        gallery->setCropWidth(m_options->cropWidth());
        gallery->setCropHeight(m_options->cropHeight());
        gallery->setResize(m_options->resize());
        gallery->setQuality(m_options->quality());
        gallery->setSaveToAlbum(m_options->saveToAlbum());
        auto manager = QNPKImageManager::manager();
        manager->setOption(gallery);
        if (m_options->isCropMode() && mediaType == kUTTypeImage && image) {
            registerCropHandlers(m_options);
            auto editor = objc::make<media::QNPhotoSizeEditController>();
            editor->setEditImage(image);
            manager->setOriginalEditImage(image);
            editor->setOperationType(photoeditor::PEPhotoEditOperationCrop);
            editor->setOption(m_options);
            dispatch::MainLoop::main().post([picker, editor] { picker->pushViewControllerAnimated(editor, false); });
            return;
        }
        if (auto presenting = picker->presentingViewController())
            presenting->dismissViewControllerAnimatedCompletion(true, nullptr);
    }
    if (mediaType == kUTTypeImage)
        finishStill(picker, image);
    else if (mediaType == kUTTypeMovie)
        finishMovie(picker, movie, hud);
}

Ref<UIImage> TGCamera::processImage(Ref<UIImage> image, TGCameraResolution resolution)
{
    if (!image)
        return nullptr;
    CGSize const size = image->size();
    double const longest = std::max(size.width, size.height);
    double target = 0;
    if (resolution == TGCameraResolution::hd1280x720)
        target = 1280;
    else if (resolution == TGCameraResolution::qhd960x540)
        target = 960;
    else if (resolution == TGCameraResolution::vga640x480)
        target = 640;
    if (target > 0 && longest > 0) {
        double const scale = target / longest;
        return QN_LubanCompress::imageCompressWithImage(image, std::round(size.height * scale), std::round(size.width * scale));
    }
    if (image->imageOrientation() == UIImageOrientationUp)
        return image;
    return UIImage::imageWithBitmap(image->bitmap(), image->scale());
}

Ref<foundation::NSData> TGCamera::encodedStill(Ref<UIImage> image, TGCameraOption const& option)
{
    auto still = processImage(std::move(image), option.resolution());
    if (still && option.compressMode() != TGCompressMode::originalOnly)
        still = QN_LubanCompress::imageWithOriginalImage(still, 0.5);
    if (!still)
        return nullptr;
    auto data = encoded(*still, option.isJPEG(), kPhotoJPEGQuality);
    return data && data->length() > 0 ? data : nullptr;
}

void TGCamera::finishStill(Ref<TGImagePickerController> picker, Ref<UIImage> image)
{
    auto const callbackId = picker->callbackId().value_or("");
    auto const target = picker->saveFileName();
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
        [image, option = m_options, target] {
            auto data = encodedStill(image, *option);
            return data && writeFile(target, *data);
        },
        [callbackId, target](TGCamera& self, bool saved) {
            if (auto app = self.appContext(); app && app->appWindow())
                app->appWindow()->recoveryCrashWebview();
            // A file that is not there is no success.
            if (saved)
                self.answerPath(callbackId, target);
            else
                self.toErrorCallback(callbackId, kCropErrorCode);
            self.m_hasPendingOperation = false;
            self.m_pickerController = nullptr;
        });
}

void TGCamera::finishMovie(Ref<TGImagePickerController> picker, Ref<foundation::NSURL> movie, Ref<NSObject> hud)
{
    auto const callbackId = picker->callbackId().value_or("");
    auto const target = picker->saveFileName();
    auto const source = movie ? Path(movie->path()) : Path();
    auto done = [self = Weak<TGCamera>(this), callbackId, target, source, hud](bool saved) {
        removeQuietly(source);
        removeQuietly(Path(source).replace_extension("largeThumbnail"));
        TMBCore::runInMainThread([self, callbackId, target, hud, saved] {
            if (auto shown = ref_cast<progressview::ProgressHUD>(hud))
                shown->hideAnimated(false);
            auto camera = self.lock();
            if (!camera)
                return;
            if (auto app = camera->appContext(); app && app->appWindow())
                app->appWindow()->recoveryCrashWebview();
            if (saved)
                camera->answerPath(callbackId, target);
            else
                camera->answer(callbackId, kErrorStatus, QNLocalizable::devLocalizedStringForKey(kVideoExportFailed));
            camera->m_hasPendingOperation = false;
            camera->m_pickerController = nullptr;
        });
    };
    bool const compress = m_options->videoCompress();
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial, [source, target, compress, done] {
        if (source.empty() || !JTPathUtil::ensureDirExist(target.parent_path()))
            return done(false);
        if (compress) {
            QNVideoInfoModel::compressVideoWithVideoUrl(source.string(), target.string(),
                [done](Value::Dictionary answer) { done(answer.contains("tempFilePath")); });
            return;
        }
        std::error_code error;
        bool const copied = std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error);
        done(copied && !error);
    });
}

// The crop step.

void TGCamera::registerCropHandlers(Ref<TGCameraOption> option)
{
    auto manager = QNPKImageManager::manager();
    Weak<TGCamera> self(this);
    auto const target = m_saveFileName;
    manager->setCropFailCallback([self, option](Ref<foundation::NSError>) {
        writeLog(kCropEditFailed);
        TMBCore::runInMainThread([self, option] {
            if (auto camera = self.lock())
                camera->cropFailed(option);
        });
    });
    manager->setCropCancelCallback([self](Ref<NSObject> editor) {
        TMBCore::runInMainThread([self, editor] {
            if (auto camera = self.lock())
                camera->cropCancelled(editor);
        });
    });
    manager->setCropSuccessCallback([self, option, target](Ref<UIImage> image) {
        if (auto camera = self.lock())
            camera->cropSucceeded(std::move(image), option, target);
    });
}

void TGCamera::cropSucceeded(Ref<UIImage> image, Ref<TGCameraOption> option, std::optional<Path> target)
{
    // On the crop step's queue: only plain values and the option, which nothing changes now.
    if (image && option->resize())
        image = QN_LubanCompress::imageScaledToFit(image, option->cropWidth(), option->cropHeight());
    auto data = image ? encoded(*image, option->isJPEG(), option->quality() / 100.0) : nullptr;
    // A crop that is not written is answered all the same, and ends the call: left pending,
    // every later shot would be "device busy".
    bool const saved = data && data->length() > 0 && target && writeNewFile(*target, *data);
    // The option the gallery record was made from: the manager's may be the next call's by now.
    bool const toAlbum = saved && option->saveToAlbum();
    auto const callbackId = option->callbackId().value_or("");
    TMBCore::runInMainThread([self = Weak<TGCamera>(this), callbackId, target, saved] {
        auto camera = self.lock();
        if (!camera)
            return;
        if (saved) {
            if (auto app = camera->appContext(); app && app->appWindow())
                app->appWindow()->recoveryCrashWebview();
            camera->answerPath(callbackId, *target);
        } else {
            camera->toErrorCallback(callbackId, kCropErrorCode);
        }
        camera->dismissShown(false);
        camera->m_hasPendingOperation = false;
        camera->m_pickerController = nullptr;
        camera->m_editCanceled = false;
    });
    if (toAlbum) {
        QNPKImageManager::manager()->savePhotoWithImageCompletion(image, [](Ref<foundation::NSError> error) {
            if (error)
                writeLog("error is " + error->localizedDescription());
        });
    }
}

void TGCamera::cropFailed(Ref<TGCameraOption> option)
{
    toErrorCallback(option->callbackId().value_or(""), kCropErrorCode);
    dismissImagePickerController();
}

void TGCamera::cropCancelled(Ref<NSObject> editor)
{
    // The frame stays: the new shot answers this page.
    m_hasPendingOperation = false;
    m_pickerController = nullptr;
    m_editCanceled = true;
    if (m_command)
        captureImage(m_command);
    dispatch::MainLoop::main().postDelayed(kEditorPopDelay, [editor] {
        auto screen = ref_cast<UIViewController>(editor);
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->popViewControllerAnimated(false);
    });
}

// Cancelling and closing.

void TGCamera::imagePickerControllerDidCancel(Ref<UIImagePickerController> picked)
{
    auto picker = ref_cast<TGImagePickerController>(picked);
    if (!picker || picker != m_pickerController)
        return;
    imagePickerControllerDidClose(picker);
    m_hasPendingOperation = false;
    answer(picker->callbackId().value_or(""), kErrorStatus, kCancel);
    m_options = nullptr;
    m_command = nullptr;
    m_emptyViewController = nullptr;
    m_editCanceled = false;
    m_saveFileName.reset();
}

void TGCamera::imagePickerControllerDidClose(Ref<TGImagePickerController> picker)
{
    if (auto popover = picker->popoverController()) {
        popover->dismissPopoverAnimated(picker->animated());
        popover->setDelegate(nullptr);
        picker->setPopoverController(nullptr);
        return;
    }
    if (m_options && m_options->isCropMode() && m_emptyViewController) {
        picker->setDelegate(nullptr);
        m_pickerController = nullptr;
        dismissShown(false);
        return;
    }
    if (auto presenting = picker->presentingViewController())
        presenting->dismissViewControllerAnimatedCompletion(picker->animated(), nullptr);
    else if (auto parent = picker->parentViewController())
        parent->dismissViewControllerAnimatedCompletion(picker->animated(), nullptr);
    picker->setDelegate(nullptr);
    m_pickerController = nullptr;
}

void TGCamera::dismissShown(bool animated)
{
    // Only what the camera presented: a controller of another plugin may be up instead.
    for (Ref<UIViewController> shown : { Ref<UIViewController>(m_emptyViewController), Ref<UIViewController>(m_pickerController) }) {
        if (auto presenting = shown ? shown->presentingViewController() : nullptr) {
            presenting->dismissViewControllerAnimatedCompletion(animated, nullptr);
            return;
        }
    }
}

bool TGCamera::popoverShown() const
{
    auto popover = m_pickerController ? m_pickerController->popoverController() : nullptr;
    return popover && popover->isPopoverVisible();
}

void TGCamera::dismissImagePickerController()
{
    bool const animated = m_options ? m_options->animation() : true;
    if (popoverShown()) {
        auto popover = m_pickerController->popoverController();
        popover->dismissPopoverAnimated(animated);
        popover->setDelegate(nullptr);
    } else {
        dismissShown(animated);
    }
    m_hasPendingOperation = false;
    m_pickerController = nullptr;
    m_editCanceled = false;
}

void TGCamera::popoverControllerDidDismissPopover(Ref<UIPopoverController> popover)
{
    popover->dismissPopoverAnimated(true);
    popover->setDelegate(nullptr);
    if (auto picker = m_pickerController; picker && picker->callbackId() && picker->popoverController()) {
        picker->setPopoverController(nullptr);
        answer(*picker->callbackId(), kErrorStatus, kCancel);
    }
    m_hasPendingOperation = false;
    m_pickerController = nullptr;
}

void TGCamera::onOwnFrameWillClose()
{
    // Only this page's close: another page closing leaves this page's camera up.
    if (m_pickerController)
        dismissImagePickerController();
    setJSFrameContext(nullptr);
}

// Hooks.

void TGCamera::onNeedLayout()
{
    if (!popoverShown())
        return;
    auto frame = JSFrameContext();
    m_pickerController->popoverController()->presentPopoverFromRect(popoverRect(), frame ? frame->superview() : nullptr,
        m_options && m_options->rectValid() ? UIPopoverArrowDirectionAny : UIPopoverArrowDirectionUp, true);
}

int TGCamera::authorizeStatus()
{
    if (JTDeviceOSInfo::systemVersion() < 2)
        return TGAuthorizeStatusAuthorized;
    switch (avfoundation::AVCaptureDevice::authorizationStatusForMediaType(avfoundation::AVMediaTypeVideo)) {
    case avfoundation::AVAuthorizationStatusRestricted:
    case avfoundation::AVAuthorizationStatusDenied:
        return TGAuthorizeStatusDenied;
    case avfoundation::AVAuthorizationStatusNotDetermined:
        return TGAuthorizeStatusNotDetermined;
    default:
        return TGAuthorizeStatusAuthorized;
    }
}

Ref<foundation::NSString> TGCamera::authorizationStatusForVideoType()
{
    switch (avfoundation::AVCaptureDevice::authorizationStatusForMediaType(avfoundation::AVMediaTypeVideo)) {
    case avfoundation::AVAuthorizationStatusRestricted:
    case avfoundation::AVAuthorizationStatusDenied:
        return foundation::NSString::create(std::string(g_tmb_string_denied));
    case avfoundation::AVAuthorizationStatusAuthorized:
        return foundation::NSString::create(std::string(g_tmb_string_authorized));
    default:
        return foundation::NSString::create(std::string(g_tmb_string_notDetermined));
    }
}

CGAffineTransform TGCamera::cameraTransformForOrientation(NSInteger orientation)
{
    switch (orientation) {
    case UIInterfaceOrientationPortraitUpsideDown:
        return CGAffineTransformMakeRotation(std::numbers::pi);
    case UIInterfaceOrientationLandscapeRight:
        return CGAffineTransformMakeRotation(3 * std::numbers::pi / 2);
    case UIInterfaceOrientationLandscapeLeft:
        return CGAffineTransformMakeRotation(std::numbers::pi / 2);
    default:
        return CGAffineTransform {};
    }
}

void TGCamera::onDeviceOrientationDidChange(Ref<NSObject>)
{
    if (m_pickerController)
        m_pickerController->setCameraViewTransform(
            cameraTransformForOrientation(UIApplication::sharedApplication()->statusBarOrientation()));
}

bool TGCamera::authorized()
{
    return avfoundation::AVCaptureDevice::authorizationStatusForMediaType(avfoundation::AVMediaTypeVideo)
        == avfoundation::AVAuthorizationStatusAuthorized;
}

std::int64_t TGCamera::authorizationStatus()
{
    return avfoundation::AVCaptureDevice::authorizationStatusForMediaType(avfoundation::AVMediaTypeVideo);
}

Ref<UIImage> TGCamera::fixPNGCaptureOrientation(Ref<UIImage> image)
{
    if (!image || image->imageOrientation() == UIImageOrientationUp)
        return image;
    return UIImage::imageWithBitmap(image->bitmap(), image->scale());
}

std::string TGCamera::exportPresetForQuality(NSInteger videoQuality)
{
    switch (videoQuality) {
    case UIImagePickerControllerQualityType640x480:
        return avfoundation::AVAssetExportPreset640x480;
    case UIImagePickerControllerQualityTypeIFrame1280x720:
        return avfoundation::AVAssetExportPreset1280x720;
    case UIImagePickerControllerQualityTypeIFrame960x540:
        return avfoundation::AVAssetExportPreset960x540;
    case UIImagePickerControllerQualityTypeHigh:
        return avfoundation::AVAssetExportPresetHighestQuality;
    case UIImagePickerControllerQualityTypeLow:
        return avfoundation::AVAssetExportPresetLowQuality;
    default:
        return avfoundation::AVAssetExportPresetMediumQuality;
    }
}

void TGCamera::lowQuailtyWithInputURL(Ref<foundation::NSURL> input, Ref<foundation::NSURL> output, NSInteger videoQuality,
    ExportHandler handler)
{
    auto asset = avfoundation::AVURLAsset::URLAssetWithURLOptions(input, nullptr);
    auto session = avfoundation::AVAssetExportSession::exportSessionWithAssetPresetName(asset, exportPresetForQuality(videoQuality));
    session->setOutputURL(output);
    session->setShouldOptimizeForNetworkUse(true);
    session->setOutputFileType(avfoundation::AVFileTypeMPEG4);
    // The session lets its handler go once it has called it.
    session->exportAsynchronouslyWithCompletionHandler([session, output, handler = std::move(handler)] {
        switch (session->status()) {
        case avfoundation::AVAssetExportSessionStatusCompleted:
            return handler(session, output);
        case avfoundation::AVAssetExportSessionStatusCancelled:
            writeLog("Export canceled");
            return handler(session, nullptr);
        default: {
            auto error = session->error();
            writeLog("Export failed: " + (error ? error->localizedDescription() : std::string()) + " : "
                + (error ? error->domain() : std::string()));
            return handler(session, nullptr);
        }
        }
    });
}

Ref<avfoundation::AVMutableVideoComposition> TGCamera::getVideoComposition(Ref<avfoundation::AVAsset> asset)
{
    auto tracks = asset ? asset->tracksWithMediaType(avfoundation::AVMediaTypeVideo) : nullptr;
    auto track = tracks && tracks->count() > 0 ? ref_cast<avfoundation::AVAssetTrack>(tracks->objectAtIndex(0)) : nullptr;
    if (!track)
        return nullptr;
    CGAffineTransform const turn = track->preferredTransform();
    CGSize size = track->naturalSize();
    // A quarter turn either way lays the picture on its side.
    if (std::abs(turn.a) < 1e-9 && std::abs(turn.d) < 1e-9 && std::abs(std::abs(turn.b) - 1) < 1e-9)
        std::swap(size.width, size.height);
    auto composition = objc::make<avfoundation::AVMutableVideoComposition>();
    composition->setRenderSize(size);
    float const rate = track->nominalFrameRate() > 0 ? track->nominalFrameRate() : 30;
    composition->setFrameDuration(avfoundation::CMTimeMake(std::llround(600 / rate), 600));
    composition->setInstructions({ { { avfoundation::kCMTimeZero, asset->duration() }, track->trackID(), turn } });
    return composition;
}

// Answers.

void TGCamera::answer(std::string const& callbackId, std::int64_t status, std::string const& message)
{
    if (status == 1)
        toSucessCallback(callbackId, message);
    else
        toErrorCallback(callbackId, status, message);
}

void TGCamera::answerPath(std::string const& callbackId, Path const& file)
{
    answer(callbackId, 1, JTPathUtil::relativePath(file, pathContext()).value_or(file.string()));
}
