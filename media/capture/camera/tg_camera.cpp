/*
 * Implements the camera plugin. Script actions open a system image picker for a still or a movie
 * after checking camera permission, and microphone permission for video, then answer the script
 * callback with the saved file's path or an error. One call is pending at a time:
 * m_hasPendingOperation, m_pickerController, m_options, m_command and m_saveFileName describe it
 * and are cleared when it is answered, cancelled or closed. A still is encoded and written on a
 * serial background runner, and a movie is copied or compressed there. In crop mode a crop editor
 * is pushed instead, and its callbacks on the shared image manager answer the call. Pickers appear
 * in a popover on old systems with the pad idiom, inside a host screen in crop mode, and modally
 * otherwise.
 */
#include "media/capture/camera/tg_camera.h"

#include "media/capture/camera/tg_empty_black_view_controller.h"
#include "media/capture/camera/tg_image_picker_controller.h"
#include "media/capture/common/photo_file_writing.h"
#include "media/capture/common/qn_luban_compress.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_url_asset.h"
#include "platform/dispatch/main_thread_check.h"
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
#include "runtime/plugin/foreign_callback.h"
#include "runtime/plugin/main_thread_work.h"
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

// The quality applies only to JPEG; PNG encoding ignores it.
Ref<foundation::NSData> encoded(UIImage const& image, bool jpeg, double quality)
{
    return jpeg ? image.jpegData(quality) : image.pngData();
}

// Removal errors are ignored, so a file that is not there is not a failure for callers.
void removeQuietly(Path const& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}

// captureImage: and startVideoCapture: both lead to start. The picker delegate methods are
// registered together with the delegate protocol, so the picker can call back into this object.
void TGCamera::defineMethods(objc::ClassBuilder<TGCamera>& b)
{
    TMBScriptActions::action(b, "captureImage:", &TGCamera::captureImage);
    TMBScriptActions::action(b, "startVideoCapture:", &TGCamera::startVideoCapture);
    TMBScriptActions::action(b, "stopVideoCapture:", &TGCamera::stopVideoCapture);
    TMBScriptActions::action(b, "getCamera:", &TGCamera::getCamera);
    b.classMethod("authorizationStatusForVideoType", &TGCamera::authorizationStatusForVideoType);
    b.method("imagePickerForOption:", &TGCamera::imagePickerForOption);
    b.method("onDeviceOrientationDidChange:", &TGCamera::onDeviceOrientationDidChange);
    b.conformsTo(UIImagePickerControllerDelegateProtocol());
    b.method("imagePickerController:didFinishPickingMediaWithInfo:", &TGCamera::imagePickerControllerDidFinishPickingMediaWithInfo);
    b.method("imagePickerControllerDidCancel:", &TGCamera::imagePickerControllerDidCancel);
    b.method("popoverControllerDidDismissPopover:", &TGCamera::popoverControllerDidDismissPopover);
}

// The observer holds a weak reference, so an orientation change after the camera is gone does
// nothing; the destructor removes the observer.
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

// Does nothing when no picker is up.
void TGCamera::stopVideoCapture(Ref<TGMethod>)
{
    VX_CHECK_MAIN_THREAD();
    if (m_pickerController)
        m_pickerController->stopVideoCapture();
}

void TGCamera::getCamera(Ref<TGMethod>) { }

// A call without arguments returns silently and gets no answer. The callback id comes from
// argument 0 and the options from argument 1.
void TGCamera::start(Ref<TGMethod> m, bool photo)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    if (!args.passed() || args.count() == 0)
        return;
    auto option = TGCameraOption::optionWithJSON(args[1]);
    option->setCallbackId(args.callbackId(0));
    // Capture mode 1 is a still and 0 is a video.
    option->setCaptureMode(photo ? 1 : 0);
    if (!photo) {
        // A crop step has no still to start from in a video.
        option->setCrop(Value());
        option->setCropWidth(0);
        option->setCropHeight(0);
    }
    // A crop call's new shot after a cancelled crop comes with the call's own method.
    bool const reshoot = m_editCanceled && m == m_command;
    // Permission answers may come later; the weak self makes a late answer harmless once the
    // plugin is gone. Video checks the camera first and then the microphone, and each refusal
    // answers with its own message.
    checkCameraPermission([self = Weak<TGCamera>(this), option, photo, m, reshoot](bool granted) {
        auto camera = self.lock();
        if (!camera)
            return;
        if (!granted)
            return camera->refuse(*option, reshoot, kNoCameraPermission);
        if (photo)
            return camera->startWithOption(option, m, reshoot);
        camera->checkMicrophonePermission([self, option, m](bool heard) {
            auto camera = self.lock();
            if (!camera)
                return;
            // Video passes reshoot as false: crop settings are cleared for video, so a video call
            // never reaches m_command.
            if (!heard)
                return camera->refuse(*option, false, kNoMicrophonePermission);
            camera->startWithOption(option, m, false);
        });
    });
}

// Always answers with the error. Only for a reshoot does it also dismiss what the camera presented
// and clear the call, since the host screen from the earlier shot is still up.
void TGCamera::refuse(TGCameraOption const& option, bool reshoot, std::string const& message)
{
    answer(option.callbackId().value_or(""), kErrorStatus, message);
    // A refused new shot ends its call: the host screen would show a dead camera.
    if (!reshoot)
        return;
    dismissShown(false);
    endCall();
}

// Clears every field of the pending call. m_emptyViewController is dropped too, so the next crop
// call builds a new host screen.
void TGCamera::endCall()
{
    m_hasPendingOperation = false;
    m_pickerController = nullptr;
    m_options = nullptr;
    m_command = nullptr;
    m_emptyViewController = nullptr;
    m_editCanceled = false;
    m_saveFileName.reset();
}

// Restricted and denied answer false at once, and authorized answers true at once; any other
// status asks the user and answers from the request's completion.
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

// An undetermined permission sets the play-and-record category before asking, and the answer is
// sent to the main thread through onMainThread. Denied and any other status answer false.
void TGCamera::checkMicrophonePermission(std::function<void(bool)> then)
{
    auto session = avfoundation::AVAudioSession::sharedInstance();
    switch (session->recordPermission()) {
    case avfoundation::AVAudioSessionRecordPermissionGranted:
        return then(true);
    case avfoundation::AVAudioSessionRecordPermissionUndetermined:
        session->setCategory(avfoundation::AVAudioSessionCategoryPlayAndRecord);
        session->requestRecordPermission(runtime::onMainThread(this, [then = std::move(then)](TGCamera&, bool granted) { then(granted); }));
        return;
    default:
        return then(false);
    }
}

// Checks run in order: busy, camera device available, capture mode supported, save target allowed.
// Each failure answers at once, and only a refused reshoot also ends the call.
void TGCamera::startWithOption(Ref<TGCameraOption> option, Ref<TGMethod> method, bool reshoot)
{
    // The pending call keeps everything of its own, its method included.
    if (m_hasPendingOperation)
        return answer(option->callbackId().value_or(""), kErrorStatus, kDeviceBusy);
    // Device 1 is the front camera; any other value is the rear camera.
    auto const device = option->cameraDevice() == 1 ? UIImagePickerControllerCameraDeviceFront : UIImagePickerControllerCameraDeviceRear;
    if (!UIImagePickerController::isCameraDeviceAvailable(device))
        return refuse(*option, reshoot, kDeviceInvalid);
    auto const modes = UIImagePickerController::availableCaptureModesForCameraDevice(device);
    auto const mode = option->isPhoto() ? UIImagePickerControllerCameraCaptureModePhoto : UIImagePickerControllerCameraCaptureModeVideo;
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        return refuse(*option, reshoot, kNoSupport);

    // The target is known, and allowed, before the camera opens: a shot the page may not keep
    // is never taken.
    auto picker = makePicker(*option);
    if (!picker)
        return refuse(*option, reshoot, kSavePathRefused);
    // The host screen is made once and kept across reshoots, so a re-issued crop call reuses the
    // screen that is already presented.
    if (option->isCropMode() && !m_emptyViewController) {
        m_emptyViewController = objc::make<TGEmptyBlackViewController>();
        m_emptyViewController->view()->setBackgroundColor(UIColor::clearColor());
    }
    // Only stills record the save name; registerCropHandlers captures it as the crop's write
    // target.
    if (option->isPhoto())
        m_saveFileName = picker->saveFileName();

    m_options = option;
    // m_command is set only for crop calls; start compares against it to recognise a reshoot.
    if (option->isCropMode())
        m_command = method;
    m_pickerController = picker;
    popImgaeControllerWithOptions(option);
    // Set last, so any refusal above leaves the flag false and the next call is not reported busy.
    m_hasPendingOperation = true;
}

// Resolves the page's savePath with a "photo_" prefix and a jpg or png extension, or with a
// "video_" prefix and mp4. Returns null when the path does not resolve or may not be written, so
// no picker exists for a target the page may not keep.
Ref<TGImagePickerController> TGCamera::makePicker(TGCameraOption const& option)
{
    auto const target = option.isPhoto()
        ? JTPathUtil::absolutePath(option.savePath().value_or(""), "photo_", option.isJPEG() ? g_tmb_string_jpg : g_tmb_string_png, pathContext())
        : JTPathUtil::absolutePath(option.savePath().value_or(""), "video_", "mp4", pathContext());
    if (!target || !JTPathUtil::allowsWritePath(*target, pathContext()))
        return nullptr;
    auto picker = objc::make<TGImagePickerController>();
    picker->setDelegate(Ref<NSObject>(this));
    picker->setCallbackId(option.callbackId());
    picker->setAnimated(true);
    picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
    picker->setCameraDevice(option.cameraDevice() == 1 ? UIImagePickerControllerCameraDeviceFront : UIImagePickerControllerCameraDeviceRear);
    // The option's resolution value is passed directly as the picker's video quality.
    picker->setVideoQuality(static_cast<NSInteger>(option.resolution()));
    picker->setImageExportPreset(UIImagePickerControllerImageURLExportPresetCurrent);
    picker->setMediaTypes({ option.isPhoto() ? kUTTypeImage : kUTTypeMovie });
    picker->setSaveFileName(*target);
    // A maximum duration is set only for movies.
    if (!option.isPhoto())
        picker->setVideoMaximumDuration(option.videoMaximumDuration());
    return picker;
}

// Builds a picker already placed in its own black host screen, which the picker keeps as its host.
// Returns null for a null option or a refused target.
Ref<TGImagePickerController> TGCamera::imagePickerForOption(Ref<TGCameraOption> option)
{
    VX_CHECK_MAIN_THREAD();
    auto picker = option ? makePicker(*option) : nullptr;
    if (!picker)
        return nullptr;
    auto host = objc::make<TGEmptyBlackViewController>();
    host->view()->setBackgroundColor(UIColor::blackColor());
    host->addImagePicker(picker);
    picker->setHostScreen(host);
    return picker;
}

// Anchors a 1x1 rect at the centre of the bounds, lifted by the orientation's constant. For
// example, bounds (0, 0, 400, 800) in portrait give the origin (200, 400 − kPopoverLiftPortrait).
CGRect TGCamera::defaultPopoverRect(CGRect frameBounds, bool landscape)
{
    CGFloat const lift = landscape ? kPopoverLiftLandscape : kPopoverLiftPortrait;
    return { { CGRectGetMidX(frameBounds), CGRectGetMidY(frameBounds) - lift }, { 1, 1 } };
}

// A valid page-supplied rect takes priority; otherwise the rect comes from the page frame's
// centre, or from an empty rect when there is no frame.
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
    // The popover is used only on systems up to kLastPopoverSystemVersion, when the popover class
    // exists and the device has the pad idiom. An existing popover on the picker is reused.
    if (JTDeviceOSInfo::systemVersion() <= kLastPopoverSystemVersion && popoverControllerClass() && isPad()) {
        auto popover = picker->popoverController();
        if (!popover) {
            popover = UIPopoverController::create(picker);
            picker->setPopoverController(popover);
        }
        picker->setPopoverSupported(true);
        popover->setDelegate(Ref<NSObject>(this));
        auto frame = JSFrameContext();
        // The arrow may point any way when the page gave a rect, and points up for the default
        // centre anchor.
        popover->presentPopoverFromRect(popoverRect(), frame ? frame->superview() : nullptr,
            option->rectValid() ? UIPopoverArrowDirectionAny : UIPopoverArrowDirectionUp, true);
        return;
    }
    // In crop mode the picker goes into the host screen. On a reshoot the screen is already up, so
    // only the picker is added and nothing is presented again.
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
    VX_CHECK_MAIN_THREAD();
    // Ignores any picker other than the current one, and calls with no options, such as a late
    // result from a picker already replaced.
    auto picker = ref_cast<TGImagePickerController>(picked);
    if (!picker || picker != m_pickerController || !info || !m_options)
        return;
    auto const type = info->objectForKey(UIImagePickerControllerMediaType);
    std::string const mediaType = type ? type->description() : std::string();
    auto image = ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerOriginalImage));
    auto movie = ref_cast<foundation::NSURL>(info->objectForKey(UIImagePickerControllerMediaURL));

    Ref<NSObject> hud;
    // A HUD is shown only for movies, on the key window when there is one, and is passed to
    // finishMovie to hide.
    if (mediaType == kUTTypeMovie) {
        if (auto window = UIApplication::sharedApplication()->keyWindow())
            hud = progressview::ProgressHUD::showHUDAddedTo(window, true);
    }
    // A visible popover is only dismissed and detached; the gallery option and the crop step apply
    // only to pickers that are not shown as popovers.
    if (auto popover = picker->popoverController(); popover && popover->isPopoverVisible()) {
        popover->dismissPopoverAnimated(true);
        popover->setDelegate(nullptr);
        picker->setPopoverController(nullptr);
    } else {
        // Copies crop, size, quality and album settings from the camera option into a gallery
        // option on the shared image manager.
        auto gallery = objc::make<TGGalleryOption>();
        gallery->setCrop(m_options->crop());
        gallery->setCropWidth(m_options->cropWidth());
        gallery->setCropHeight(m_options->cropHeight());
        gallery->setResize(m_options->resize());
        gallery->setQuality(m_options->quality());
        gallery->setSaveToAlbum(m_options->saveToAlbum());
        auto manager = QNPKImageManager::manager();
        manager->setOption(gallery);
        // A still in crop mode goes to the crop editor instead of being saved here; the crop
        // handlers registered first give the answer.
        if (m_options->isCropMode() && mediaType == kUTTypeImage && image) {
            registerCropHandlers(m_options);
            auto editor = objc::make<media::QNPhotoSizeEditController>();
            editor->setEditImage(image);
            manager->setOriginalEditImage(image);
            editor->setOperationType(photoeditor::PEPhotoEditOperationCrop);
            editor->setOption(m_options);
            // The push is deferred with runLater rather than done inside the delegate callback.
            runtime::runLater(this, [picker, editor](TGCamera&) { picker->pushViewControllerAnimated(editor, false); });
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

// Scales so the longest side equals the resolution's target. For example, a 4032x3024 image at
// hd1280x720 gives a scale of 1280/4032 ≈ 0.3175, so width 1280 and height 960; a smaller image is
// scaled up the same way. Other resolutions keep the size and only redraw a non-up orientation as
// an upright bitmap.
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

// Returns null for a missing image or when encoding gives no bytes. Every compress mode except
// originalOnly adds a 0.5 compression pass.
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

// Encoding and writing run on the serial background runner, capturing the option and target but
// not the plugin. The answer runs back on the plugin and clears the pending call, so the next
// action is accepted.
void TGCamera::finishStill(Ref<TGImagePickerController> picker, Ref<UIImage> image)
{
    auto const callbackId = picker->callbackId().value_or("");
    auto const target = picker->saveFileName();
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial,
        [image, option = m_options, target] {
            auto data = encodedStill(image, *option);
            return data && media::writePhotoFile(target, *data);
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

// done removes the temporary files and hides the HUD whatever the outcome; answer is bound to this
// plugin on the main thread.
void TGCamera::finishMovie(Ref<TGImagePickerController> picker, Ref<foundation::NSURL> movie, Ref<NSObject> hud)
{
    auto const callbackId = picker->callbackId().value_or("");
    auto const target = picker->saveFileName();
    auto const source = movie ? Path(movie->path()) : Path();
    auto shownHUD = ref_cast<progressview::ProgressHUD>(hud);
    auto answer = runtime::onMainThread(this, [callbackId, target](TGCamera& self, bool saved) {
        if (auto app = self.appContext(); app && app->appWindow())
            app->appWindow()->recoveryCrashWebview();
        if (saved)
            self.answerPath(callbackId, target);
        else
            self.answer(callbackId, kErrorStatus, QNLocalizable::devLocalizedStringForKey(kVideoExportFailed));
        self.m_hasPendingOperation = false;
        self.m_pickerController = nullptr;
    });
    // Deletes the picker's source movie and its largeThumbnail sibling; for example, a.MOV also
    // removes a.largeThumbnail in the same directory.
    auto done = [source, shownHUD, answer](bool saved) {
        removeQuietly(source);
        removeQuietly(Path(source).replace_extension("largeThumbnail"));
        // The HUD goes whether or not the plugin is still there.
        runtime::runLater(shownHUD.get(), [](progressview::ProgressHUD& shown) { shown.hideAnimated(false); });
        answer(saved);
    };
    bool const compress = m_options->videoCompress();
    runtime::runInBackground(this, runtime::BackgroundRunner::Serial, [source, target, compress, done] {
        // An empty source, or a target directory that cannot be made, fails before any copy.
        if (source.empty() || !JTPathUtil::ensureDirExist(target.parent_path()))
            return done(false);
        if (compress) {
            // Compression counts as saved only when its answer contains "tempFilePath".
            QNVideoInfoModel::compressVideoWithVideoUrl(source.string(), target.string(),
                [done](Value::Dictionary answer) { done(answer.contains("tempFilePath")); });
            return;
        }
        std::error_code error;
        // With copy_options::none, an existing file at the target makes the copy fail, so the save
        // is answered as failed.
        bool const copied = std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error);
        done(copied && !error);
    });
}

// The crop step.

void TGCamera::registerCropHandlers(Ref<TGCameraOption> option)
{
    // Installs the failure, cancel and success callbacks for this crop call on the shared image
    // manager.
    auto manager = QNPKImageManager::manager();
    manager->setCropFailCallback(runtime::onMainThread(this, [option](TGCamera& self, Ref<foundation::NSError>) {
        writeLog(kCropEditFailed);
        self.cropFailed(option);
    }));
    manager->setCropCancelCallback(runtime::onMainThread(this, [](TGCamera& self, Ref<NSObject> editor) { self.cropCancelled(editor); }));
    // The crop step's queue gets the option and the target, never the plugin.
    auto answer = runtime::onMainThread(this, [callbackId = option->callbackId().value_or(""), target = m_saveFileName](TGCamera& self, bool saved) {
        // A failed write passes no file, which cropAnswered answers as a crop error.
        self.cropAnswered(callbackId, saved ? target : std::nullopt);
    });
    manager->setCropSuccessCallback([option, target = m_saveFileName, answer](Ref<UIImage> image) {
        // A crop that is not written is answered all the same, and ends the call: left pending,
        // every later shot would be "device busy".
        answer(target && media::writeCrop(std::move(image), *option, option->isJPEG(), *target));
    });
}

// Answers, dismisses what the camera presented, and clears the pending flag, the picker and the
// cancel mark; m_options and m_command stay.
void TGCamera::cropAnswered(std::string const& callbackId, std::optional<Path> const& file)
{
    if (file) {
        if (auto app = appContext(); app && app->appWindow())
            app->appWindow()->recoveryCrashWebview();
        answerPath(callbackId, *file);
    } else {
        toErrorCallback(callbackId, kCropErrorCode);
    }
    dismissShown(false);
    m_hasPendingOperation = false;
    m_pickerController = nullptr;
    m_editCanceled = false;
}

// Answers a crop error, then closes the picker or popover and clears the pending call.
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
    // Re-issues the original crop call; start sees it as a reshoot because m_editCanceled is set
    // and the method equals m_command.
    if (m_command)
        captureImage(m_command);
    // The editor is popped after kEditorPopDelay, once the new shot has been started.
    runtime::runAfter(this, kEditorPopDelay, [editor](TGCamera&) {
        auto screen = ref_cast<UIViewController>(editor);
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->popViewControllerAnimated(false);
    });
}

// Cancelling and closing.

void TGCamera::imagePickerControllerDidCancel(Ref<UIImagePickerController> picked)
{
    VX_CHECK_MAIN_THREAD();
    auto picker = ref_cast<TGImagePickerController>(picked);
    if (!picker || picker != m_pickerController)
        return;
    imagePickerControllerDidClose(picker);
    // The picker is closed before the cancel answer, and endCall runs last so the close can still
    // read m_options.
    answer(picker->callbackId().value_or(""), kErrorStatus, kCancel);
    endCall();
}

// Closes the picker the same way it was shown: as a popover, through the host screen in crop mode,
// or as a modal through its presenting or parent controller.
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
    // The animation follows the option, and is on when there are no options.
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
    VX_CHECK_MAIN_THREAD();
    popover->dismissPopoverAnimated(true);
    popover->setDelegate(nullptr);
    // Answers cancel only when the picker has a callback id and is still tied to a popover; the
    // call is freed in either case.
    if (auto picker = m_pickerController; picker && picker->callbackId() && picker->popoverController()) {
        picker->setPopoverController(nullptr);
        answer(*picker->callbackId(), kErrorStatus, kCancel);
    }
    m_hasPendingOperation = false;
    m_pickerController = nullptr;
}

void TGCamera::onOwnFrameWillClose()
{
    VX_CHECK_MAIN_THREAD();
    // Only this page's close: another page closing leaves this page's camera up.
    if (m_pickerController)
        dismissImagePickerController();
    setJSFrameContext(nullptr);
}

// Hooks.

void TGCamera::onNeedLayout()
{
    // Re-anchors a visible popover after layout, with the same rect and arrow rules as its first
    // presentation.
    if (!popoverShown())
        return;
    auto frame = JSFrameContext();
    m_pickerController->popoverController()->presentPopoverFromRect(popoverRect(), frame ? frame->superview() : nullptr,
        m_options && m_options->rectValid() ? UIPopoverArrowDirectionAny : UIPopoverArrowDirectionUp, true);
}

int TGCamera::authorizeStatus()
{
    // Systems below version 2 are reported as authorized without checking; restricted counts as
    // denied.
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

// The same status as authorizeStatus, given as text; not-determined also covers any other value.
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
    // Rotation in radians for the interface orientation: π for upside down, 3π/2 for landscape
    // right and π/2 for landscape left.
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
    // Uses the status bar orientation, not the device orientation that raised the notification.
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
    // Null and upright images are returned as they are; others are redrawn into an upright bitmap.
    if (!image || image->imageOrientation() == UIImageOrientationUp)
        return image;
    return UIImage::imageWithBitmap(image->bitmap(), image->scale());
}

std::string TGCamera::exportPresetForQuality(NSInteger videoQuality)
{
    // Each picker quality maps to the matching export preset; an unknown quality gets the medium
    // preset.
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

// Exports to MPEG-4 at the quality's preset. The handler gets the output URL on completion and
// null on cancel or failure; a failure is logged with its error description and domain.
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

// Builds a one-instruction composition over the first video track, or returns null when there is
// none. For example, a 1920x1080 track whose transform is a quarter turn (a = d = 0, b = ±1)
// renders at 1080x1920.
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
    // Frame duration uses a timescale of 600: 30 fps gives 20/600 and 24 fps gives 25/600, and a
    // rate of zero or less is treated as 30.
    float const rate = track->nominalFrameRate() > 0 ? track->nominalFrameRate() : 30;
    composition->setFrameDuration(avfoundation::CMTimeMake(std::llround(600 / rate), 600));
    composition->setInstructions({ { { avfoundation::kCMTimeZero, asset->duration() }, track->trackID(), turn } });
    return composition;
}

// Answers.

void TGCamera::answer(std::string const& callbackId, std::int64_t status, std::string const& message)
{
    // Status 1 goes to the success callback with the message; any other status goes to the error
    // callback with the status and message.
    if (status == 1)
        toSucessCallback(callbackId, message);
    else
        toErrorCallback(callbackId, status, message);
}

void TGCamera::answerPath(std::string const& callbackId, Path const& file)
{
    // Reports the path relative to the page's context, or the absolute path when it cannot be made
    // relative.
    answer(callbackId, 1, JTPathUtil::relativePath(file, pathContext()).value_or(file.string()));
}
