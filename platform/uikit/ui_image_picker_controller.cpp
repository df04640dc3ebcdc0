/*
 * Runs a camera screen and the photo library sources, all driven from the device's camera folder
 * and a process-wide CameraState. Construction builds the camera screen and shows the picture the
 * next shot would return. The shutter and Cancel buttons reach shutterTapped and cancelTapped,
 * which lead to takePicture, the start and stop of video capture, or cancel. Each result goes
 * through finish, and a cancel goes through its own delegate send; both reach the weakly held
 * delegate by dynamic send. The camera state holds the shared picture and video counters, so
 * successive pickers carry on through the folder until reset puts the state back.
 */
#include "platform/uikit/ui_image_picker_controller.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/atomic_file_writer.h"
#include "platform/device/device_media.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/sandbox.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/media_module.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_controller.h"

#include <algorithm>
#include <array>
#include <mutex>

OBJC_DEFINE_CLASS(uikit::UIImagePickerController)

namespace uikit {

namespace {

// The controls strip runs along the bottom of the camera screen. The preview fills everything
// above it, and the shutter is centred inside the strip.
constexpr CGFloat kControlsHeight = 96;
constexpr CGFloat kShutterSide = 66;
// The size, in pixels, of the fallback picture used when no file in the camera folder can be read.
constexpr int kGreyWidth = 640;
constexpr int kGreyHeight = 480;

// One CameraState is shared by every picker, and reset replaces it whole with these defaults.
struct CameraState {
    // Indexed by camera device: Rear is 0 and Front is 1, so each enum value is also its slot in
    // this array.
    std::array<bool, 2> available { true, true };
    // The photo library's and the saved photos' sources.
    std::array<bool, 2> library { true, true };
    // Counters that go up by one for each picture taken and each recording stopped. The file lists
    // they index are rebuilt on every use, so a counter stays valid when the folder changes.
    std::size_t nextPicture { 0 };
    std::size_t nextVideo { 0 };
    // Held weakly, so lastMade answers null once the picker it names is destroyed.
    Weak<UIImagePickerController> lastMade;
};

CameraState& camera()
{
    // A function-local static, created on first use.
    static CameraState state;
    return state;
}

bool isVideoFile(std::filesystem::path const& file)
{
    // The extension is lowercased before comparing, so "CLIP.MOV" counts as a video just like
    // "clip.mov".
    auto extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".mp4" || extension == ".mov" || extension == ".m4v";
}

// The files of one kind the camera sees, in name order.
std::vector<std::filesystem::path> cameraFiles(bool videos, NSInteger cameraDevice)
{
    std::vector<std::filesystem::path> files;
    // Only the front device asks for the front-facing folder. Any other value, rear included, gets
    // the other folder.
    auto const folder = foundation::DeviceMedia::current().cameraFolderFacing(cameraDevice == UIImagePickerControllerCameraDeviceFront);
    // Every filesystem call here takes this error_code, so an unreadable or missing folder gives
    // an empty or shorter list instead of throwing.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return files;
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && isVideoFile(entry.path()) == videos)
            files.push_back(entry.path());
    }
    // Paths compare by their characters, so "IMG_10" sorts before "IMG_2". The counters walk the
    // files in this order.
    std::sort(files.begin(), files.end());
    return files;
}

Ref<UIImage> greyPicture()
{
    // Four bytes per pixel, so the pixel buffer holds 640 × 480 × 4 = 1,228,800 bytes.
    TGZBitmap grey { kGreyWidth, kGreyHeight, 4, {} };
    TGZAllocatePixels(grey);
    // Setting every byte to 128 makes each colour channel mid-grey. The loop then sets every
    // fourth byte, the alpha starting at offset 3, to 255, so the picture is fully opaque.
    std::fill(grey.pixels.begin(), grey.pixels.end(), std::uint8_t(128));
    for (std::size_t alpha = 3; alpha < grey.pixels.size(); alpha += 4)
        grey.pixels[alpha] = 255;
    return UIImage::imageWithBitmap(std::move(grey));
}

// The picture at `index` of the folder (round again past its end), skipping what does not
// read; grey when none does.
Ref<UIImage> pictureAt(std::size_t index, NSInteger cameraDevice)
{
    auto const files = cameraFiles(false, cameraDevice);
    // The search starts at index modulo the file count and tries each file at most once. For
    // example, with 3 files and index 4 it tries files 1, 2 and then 0. An empty folder skips the
    // loop and falls through to grey.
    for (std::size_t tried = 0; tried < files.size(); ++tried) {
        if (auto picture = UIImage::imageWithContentsOfFile(files[(index + tried) % files.size()].string()))
            return picture;
    }
    return greyPicture();
}

// The movie as the recording leaves it: cut at the maximum duration when it is longer (by the
// media module, which UIKit reaches by name), else as it is.
bool copyMovie(std::filesystem::path const& source, std::filesystem::path const& movie, double maximumDuration)
{
    // Any positive limit sends the movie through the media module, even when the source is already
    // shorter than the limit.
    if (maximumDuration > 0)
        return media_module::copyMovieCutAt(source.string(), movie.string(), maximumDuration);
    std::error_code error;
    // An earlier movie at the same destination is overwritten. Success is reported only when the
    // copy raised no error.
    std::filesystem::copy_file(source, movie, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}

// Registers the selectors that dynamic send and target-action look up, including the two button
// actions that the constructor attaches by name.
void UIImagePickerController::defineMethods(objc::ClassBuilder<UIImagePickerController>& b)
{
    b.classMethod("isSourceTypeAvailable:", &UIImagePickerController::isSourceTypeAvailable);
    b.classMethod("isCameraDeviceAvailable:", &UIImagePickerController::isCameraDeviceAvailable);
    b.property("sourceType", &UIImagePickerController::sourceType, &UIImagePickerController::setSourceType);
    b.property("cameraDevice", &UIImagePickerController::cameraDevice, &UIImagePickerController::setCameraDevice);
    b.property("cameraCaptureMode", &UIImagePickerController::cameraCaptureMode, &UIImagePickerController::setCameraCaptureMode);
    b.property("videoQuality", &UIImagePickerController::videoQuality, &UIImagePickerController::setVideoQuality);
    b.property("imageExportPreset", &UIImagePickerController::imageExportPreset, &UIImagePickerController::setImageExportPreset);
    b.property("videoMaximumDuration", &UIImagePickerController::videoMaximumDuration,
        &UIImagePickerController::setVideoMaximumDuration);
    b.property("delegate", &UIImagePickerController::delegate, &UIImagePickerController::setDelegate);
    b.method("takePicture", &UIImagePickerController::takePicture);
    b.method("startVideoCapture", &UIImagePickerController::startVideoCapture);
    b.method("stopVideoCapture", &UIImagePickerController::stopVideoCapture);
    b.method("shutterTapped", &UIImagePickerController::shutterTapped);
    b.method("cancelTapped", &UIImagePickerController::cancelTapped);
}

UIImagePickerController::UIImagePickerController()
{
    // The camera screen: the sight above the controls.
    auto screen = objc::make<UIViewController>();
    // The camera view takes the main screen's bounds at construction time, and every frame below
    // is computed from those bounds once.
    auto view = objc::make<UIView>(UIScreen::mainScreen()->bounds());
    view->setBackgroundColor(UIColor::blackColor());
    screen->setView(view);
    CGRect const bounds = view->bounds();
    m_preview = objc::make<UIImageView>();
    // For example, a 390 × 844 screen gives a 390 × 748 preview.
    m_preview->setFrame({ {}, { bounds.size.width, bounds.size.height - kControlsHeight } });
    m_preview->setContentMode(UIViewContentModeScaleAspectFill);
    m_preview->setClipsToBounds(true);
    m_preview->setImage(pictureAt(camera().nextPicture, m_cameraDevice));
    view->addSubview(m_preview);

    m_shutter = UIButton::buttonWithType(UIButtonTypeCustom);
    // On a 390 × 844 screen this puts the shutter at x = (390 − 66) / 2 = 162 and y = 844 − 96 +
    // 15 = 763.
    m_shutter->setFrame({ { (bounds.size.width - kShutterSide) / 2, bounds.size.height - kControlsHeight + (kControlsHeight - kShutterSide) / 2 },
        { kShutterSide, kShutterSide } });
    m_shutter->setBackgroundColor(UIColor::whiteColor());
    // A corner radius of half the side turns the square button into a circle.
    m_shutter->layer()->setCornerRadius(kShutterSide / 2);
    // The button keeps a reference to the picker so that its action can be sent to the picker.
    m_shutter->addTarget(Ref<NSObject>(this), "shutterTapped", UIControlEventTouchUpInside);
    view->addSubview(m_shutter);

    m_cancel = UIButton::buttonWithType(UIButtonTypeCustom);
    // The 44-point-tall button is centred vertically within the 96-point strip, 26 points below
    // the strip's top edge.
    m_cancel->setFrame({ { 16, bounds.size.height - kControlsHeight + (kControlsHeight - 44) / 2 }, { 80, 44 } });
    m_cancel->setTitle("Cancel", UIControlStateNormal);
    m_cancel->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_cancel->setAccessibilityLabel("Cancel");
    m_cancel->addTarget(Ref<NSObject>(this), "cancelTapped", UIControlEventTouchUpInside);
    view->addSubview(m_cancel);

    setNavigationBarHidden(true);
    // The camera screen is kept so setSourceType can bring it back after a library screen has
    // replaced it.
    m_cameraScreen = screen;
    // The camera screen is shown first even though the default source type is the photo library.
    // setSourceType's check for the camera screen at the front handles this starting state.
    setViewControllersAnimated({ screen }, false);
    // showControls must run after the buttons exist, because it sets their labels and colours.
    showControls();
    // Recorded last, once the picker is fully built.
    camera().lastMade = Ref<UIImagePickerController>(this);
}

bool UIImagePickerController::isSourceTypeAvailable(NSInteger sourceType)
{
    switch (sourceType) {
    case UIImagePickerControllerSourceTypeCamera:
        // The camera source counts as available when either device is available.
        return isCameraDeviceAvailable(UIImagePickerControllerCameraDeviceRear) || isCameraDeviceAvailable(UIImagePickerControllerCameraDeviceFront);
    case UIImagePickerControllerSourceTypePhotoLibrary:
        return camera().library[0];
    case UIImagePickerControllerSourceTypeSavedPhotosAlbum:
        return camera().library[1];
    default:
        return false;
    }
}

bool UIImagePickerController::isCameraDeviceAvailable(NSInteger cameraDevice)
{
    if (cameraDevice != UIImagePickerControllerCameraDeviceRear && cameraDevice != UIImagePickerControllerCameraDeviceFront)
        return false;
    // Safe to index because the check above has narrowed the device to 0 or 1.
    return camera().available[std::size_t(cameraDevice)];
}

std::vector<NSInteger> UIImagePickerController::availableCaptureModesForCameraDevice(NSInteger cameraDevice)
{
    if (!isCameraDeviceAvailable(cameraDevice))
        return {};
    // A camera with no video to play cannot record.
    if (cameraFiles(true, cameraDevice).empty())
        return { UIImagePickerControllerCameraCaptureModePhoto };
    return { UIImagePickerControllerCameraCaptureModePhoto, UIImagePickerControllerCameraCaptureModeVideo };
}

std::vector<std::string> UIImagePickerController::availableMediaTypesForSourceType(NSInteger sourceType)
{
    if (!isSourceTypeAvailable(sourceType))
        return {};
    // The camera source offers movies when either camera folder holds a video, even if the current
    // device's folder holds none.
    bool const films = !cameraFiles(true, UIImagePickerControllerCameraDeviceRear).empty()
        || !cameraFiles(true, UIImagePickerControllerCameraDeviceFront).empty();
    if (sourceType == UIImagePickerControllerSourceTypeCamera && !films)
        return { kUTTypeImage };
    return { kUTTypeImage, kUTTypeMovie };
}

void UIImagePickerController::setSourceType(NSInteger type)
{
    // The old type must be read before it is overwritten, so the switch between screens can be
    // decided.
    bool const wasCamera = m_sourceType == UIImagePickerControllerSourceTypeCamera;
    m_sourceType = type;
    bool const camera = type == UIImagePickerControllerSourceTypeCamera;
    // Switching from library to camera puts the camera screen back. Switching from camera to
    // library, or choosing a library source while the camera screen is still at the front, puts up
    // a new library screen. Switching between the two library sources while a library screen is
    // showing changes nothing on screen.
    if (camera && !wasCamera)
        setViewControllersAnimated({ m_cameraScreen }, false);
    else if (!camera && (wasCamera || viewControllers().empty() || viewControllers().front() == m_cameraScreen))
        setViewControllersAnimated({ UIImagePickerLibraryScreen::create(Ref<UIImagePickerController>(this)) }, false);
}

void UIImagePickerController::finishWithLibraryItem(UIImagePickerLibraryItem const& item)
{
    if (!item.movie) {
        // If the picture cannot be read, the method returns without calling the delegate, and the
        // library screen stays up.
        auto picture = UIImage::imageWithContentsOfFile(item.file.string());
        if (!picture)
            return;
        finish(foundation::NSDictionary::create({
            { UIImagePickerControllerMediaType, foundation::NSString::create(kUTTypeImage) },
            { UIImagePickerControllerOriginalImage, picture },
        }));
        return;
    }
    // The phone hands out a copy that the app may move or delete.
    auto const tmp = foundation::Sandbox::current()->tmp();
    // A fresh UUID name keeps the original extension, so each pick gets its own file and the movie
    // type can still be told from its name.
    auto movie = tmp / (foundation::NSUUID::UUID()->UUIDString() + item.file.extension().string());
    std::error_code error;
    // create_directories can leave an error here, but copy_file with the same error_code clears it
    // on success, so only a failed copy stops the method.
    std::filesystem::create_directories(tmp, error);
    std::filesystem::copy_file(item.file, movie, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return;
    finish(foundation::NSDictionary::create({
        { UIImagePickerControllerMediaType, foundation::NSString::create(kUTTypeMovie) },
        { UIImagePickerControllerMediaURL, foundation::NSURL::fileURLWithPath(movie.string()) },
    }));
}

void UIImagePickerController::setCameraDevice(NSInteger device)
{
    m_cameraDevice = device;
    // The preview is refreshed from the same counter with the new device. The counter does not
    // move, so it shows what that camera's next shot would be.
    m_preview->setImage(pictureAt(camera().nextPicture, device));
}

void UIImagePickerController::setMediaTypes(std::vector<std::string> types)
{
    m_mediaTypes = std::move(types);
    // For example, ["public.movie"] selects video mode, while ["public.image", "public.movie"] or
    // an empty list select photo mode.
    bool const moviesOnly = !m_mediaTypes.empty()
        && std::all_of(m_mediaTypes.begin(), m_mediaTypes.end(), [](std::string const& type) { return type == kUTTypeMovie; });
    setCameraCaptureMode(moviesOnly ? UIImagePickerControllerCameraCaptureModeVideo : UIImagePickerControllerCameraCaptureModePhoto);
}

void UIImagePickerController::setCameraCaptureMode(NSInteger mode)
{
    m_captureMode = mode;
    showControls();
}

void UIImagePickerController::setCameraViewTransform(CGAffineTransform transform)
{
    m_cameraViewTransform = transform;
    // Only the preview view is turned. The picture returned by a shot is the file's own image.
    m_preview->setTransform(transform);
}

void UIImagePickerController::showControls()
{
    bool const video = m_captureMode == UIImagePickerControllerCameraCaptureModeVideo;
    // Three labels: "Take Picture" in photo mode, and "Record" or "Stop" in video mode, depending
    // on whether a recording is running.
    m_shutter->setAccessibilityLabel(!video ? "Take Picture" : m_recording ? "Stop" : "Record");
    m_shutter->setBackgroundColor(video ? UIColor::redColor() : UIColor::whiteColor());
    // Cancel is hidden while recording, so a recording can only end through Stop or its maximum
    // duration.
    m_cancel->setHidden(m_recording);
}

void UIImagePickerController::shutterTapped()
{
    // Any mode other than video counts as photo mode here.
    if (m_captureMode != UIImagePickerControllerCameraCaptureModeVideo)
        takePicture();
    else if (m_recording)
        stopVideoCapture();
    else
        startVideoCapture();
}

void UIImagePickerController::cancelTapped() { cancel(); }

void UIImagePickerController::takePicture()
{
    VX_CHECK_MAIN_THREAD();
    // Ignored silently outside the camera source or during a recording, with no delegate call.
    if (m_sourceType != UIImagePickerControllerSourceTypeCamera || m_recording)
        return;
    // The counter moves on before the preview is refreshed, so the preview always shows the
    // picture the next shot will return.
    auto picture = pictureAt(camera().nextPicture++, m_cameraDevice);
    m_preview->setImage(pictureAt(camera().nextPicture, m_cameraDevice));
    finish(foundation::NSDictionary::create({
        { UIImagePickerControllerMediaType, foundation::NSString::create(kUTTypeImage) },
        { UIImagePickerControllerOriginalImage, picture },
    }));
}

bool UIImagePickerController::startVideoCapture()
{
    VX_CHECK_MAIN_THREAD();
    // Refused when there is no video in the current device's folder, matching
    // availableCaptureModesForCameraDevice.
    if (m_sourceType != UIImagePickerControllerSourceTypeCamera || m_recording || cameraFiles(true, m_cameraDevice).empty())
        return false;
    m_recording = true;
    // Each recording gets its own number. For example, if recording 1 is stopped by hand and
    // recording 2 starts, a timer left over from recording 1 still fires but sees 2 and does
    // nothing. This matters after cancel, which clears m_recording without cancelling the timer.
    unsigned const recording = ++m_recordings;
    showControls();
    if (m_videoMaximumDuration > 0) {
        // The task holds the picker weakly, so a pending end does not keep a dismissed picker
        // alive.
        m_recordingEnd = dispatch::MainLoop::main().postDelayed(m_videoMaximumDuration, [self = Weak<UIImagePickerController>(this), recording] {
            if (auto picker = self.lock(); picker && picker->m_recording && picker->m_recordings == recording)
                picker->stopVideoCapture();
        });
    }
    return true;
}

void UIImagePickerController::stopVideoCapture()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_recording)
        return;
    // The flag is cleared and the timer cancelled before any file work, so the controls return to
    // Record even when the copy fails and no answer is sent.
    m_recording = false;
    m_recordingEnd.cancel();
    showControls();
    auto const videos = cameraFiles(true, m_cameraDevice);
    if (videos.empty())
        return;
    // The video counter moves on even if the copy below fails. Modulo wraps it, so with 2 videos
    // the counter values 0, 1 and 2 pick videos 0, 1 and 0.
    auto const& source = videos[camera().nextVideo++ % videos.size()];
    auto const tmp = foundation::Sandbox::current()->tmp();
    auto const name = foundation::NSUUID::UUID()->UUIDString();
    auto movie = tmp / (name + source.extension().string());
    std::error_code error;
    std::filesystem::create_directories(tmp, error);
    if (!copyMovie(source, movie, m_videoMaximumDuration))
        return;
    // The phone leaves the picture it shows for the movie beside it.
    if (auto thumbnail = m_preview->image(); thumbnail) {
        auto data = thumbnail->jpegData(0.8);
        // The thumbnail shares the movie's UUID with a different extension. The atomic writer
        // means a partly written thumbnail is never left behind under the final name.
        if (auto writer = foundation::AtomicFileWriter::begin(tmp / (name + ".largeThumbnail")); writer && data) {
            if (writer->append(data->bytes()))
                (void)writer->commit();
        }
    }
    finish(foundation::NSDictionary::create({
        { UIImagePickerControllerMediaType, foundation::NSString::create(kUTTypeMovie) },
        { UIImagePickerControllerMediaURL, foundation::NSURL::fileURLWithPath(movie.string()) },
    }));
}

void UIImagePickerController::cancel()
{
    VX_CHECK_MAIN_THREAD();
    // The extra reference keeps the picker alive while the delegate runs, even if the delegate
    // drops its last reference to the picker during the call.
    Ref<UIImagePickerController> self(this);
    // A running recording is dropped without delivering a movie. Its timer is left to fire and
    // find m_recording false.
    m_recording = false;
    showControls();
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("imagePickerControllerDidCancel:"))
        objc::send(delegate, "imagePickerControllerDidCancel:", self);
}

void UIImagePickerController::finish(Ref<foundation::NSDictionary> info)
{
    // Holds the picker alive across the delegate call, just as cancel does.
    Ref<UIImagePickerController> self(this);
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("imagePickerController:didFinishPickingMediaWithInfo:"))
        objc::send(delegate, "imagePickerController:didFinishPickingMediaWithInfo:", self, info);
}

void UIImagePickerController::setCameraDeviceAvailable(NSInteger cameraDevice, bool available)
{
    // Values other than the two devices are ignored, so the array index stays 0 or 1.
    if (cameraDevice == UIImagePickerControllerCameraDeviceRear || cameraDevice == UIImagePickerControllerCameraDeviceFront)
        camera().available[std::size_t(cameraDevice)] = available;
}

void UIImagePickerController::setLibrarySourceAvailable(NSInteger sourceType, bool available)
{
    // Slot 0 is the photo library and slot 1 is saved photos, matching how isSourceTypeAvailable
    // reads them.
    if (sourceType == UIImagePickerControllerSourceTypePhotoLibrary)
        camera().library[0] = available;
    else if (sourceType == UIImagePickerControllerSourceTypeSavedPhotosAlbum)
        camera().library[1] = available;
}

Ref<UIImagePickerController> UIImagePickerController::lastMade() { return camera().lastMade.lock(); }

// Both cameras and both library sources become available again, both counters return to 0, and
// lastMade is cleared. The library items set in the library file are left unchanged.
void UIImagePickerController::reset() { camera() = CameraState {}; }

objc::Protocol* UIImagePickerControllerDelegateProtocol()
{
    // The lambda runs only once, on the first call, and static initialisation makes that single
    // run hold even with concurrent first calls.
    static objc::Protocol* const protocol = [] {
        // The type encodings read as a void return, then self and _cmd, then one or two object
        // arguments.
        auto* made = objc::Protocol::create("UIImagePickerControllerDelegate", {
            { objc::Sel("imagePickerController:didFinishPickingMediaWithInfo:"), "v@:@@", false, true },
            { objc::Sel("imagePickerControllerDidCancel:"), "v@:@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
