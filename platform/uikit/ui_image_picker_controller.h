#pragma once

// Stand-in for the platform's image picker: the system camera over the device's camera folder
// (DeviceMedia), and the photo library sources, whose screen lists the phone's library
// (ui_image_picker_library.h): the scripted user taps an item's row.
//
// It is a navigation controller whose first screen shows what the chosen camera sees (its
// folder's next picture, upright, turned by the camera view transform; a camera's folder is the
// camera folder's "back" or "front" where there, else the camera folder itself) under its controls: "Take
// Picture" in photo mode, "Record" and then "Stop" in video mode, and "Cancel". A still is the
// folder's next picture in name order, its EXIF orientation kept as imageOrientation (a phone's
// portrait shot is "right"); a grey picture when the folder holds none. A movie is the folder's
// next video (.mp4, .mov, .m4v) copied into the sandbox's tmp folder with a ".largeThumbnail"
// sibling, as the phone leaves them; a recording ends on its own at the maximum duration of the
// main loop's clock, and a video longer than it comes back cut at it (in its own container, by
// the media module: media_module.h). A movie that cannot be copied or cut ends the recording
// with no answer. Without a video in the folder there is nothing to record: the camera offers
// no video mode and startVideoCapture answers false. Both pictures and videos go round again at the end of the folder.
//
// The delegate (UIImagePickerControllerDelegate, held weakly) is told by dynamic send:
//   "imagePickerController:didFinishPickingMediaWithInfo:"  (the picker, an NSDictionary with
//        UIImagePickerControllerMediaType, ...OriginalImage for a still, ...MediaURL for a movie)
//   "imagePickerControllerDidCancel:"                        (the picker)
// A delegate that does not respond is skipped; the picker does not dismiss itself.
//
// Test face: the cameras and library sources the device has (all, unless told otherwise), the most recently made
// picker, and the folder's order put back to its start (reset, with the stand-in resets).
// Threading: main thread only.

#include "platform/dispatch/task.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/geometry.h"
#include "platform/objc/protocol.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_image_picker_library.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_navigation_controller.h"

#include <filesystem>
#include <string>
#include <vector>

namespace uikit {

enum UIImagePickerControllerSourceType : NSInteger {
    UIImagePickerControllerSourceTypePhotoLibrary = 0,
    UIImagePickerControllerSourceTypeCamera = 1,
    UIImagePickerControllerSourceTypeSavedPhotosAlbum = 2,
};

enum UIImagePickerControllerCameraDevice : NSInteger {
    UIImagePickerControllerCameraDeviceRear = 0,
    UIImagePickerControllerCameraDeviceFront = 1,
};

enum UIImagePickerControllerCameraCaptureMode : NSInteger {
    UIImagePickerControllerCameraCaptureModePhoto = 0,
    UIImagePickerControllerCameraCaptureModeVideo = 1,
};

enum UIImagePickerControllerQualityType : NSInteger {
    UIImagePickerControllerQualityTypeHigh = 0,
    UIImagePickerControllerQualityTypeMedium = 1,
    UIImagePickerControllerQualityTypeLow = 2,
    UIImagePickerControllerQualityType640x480 = 3,
    UIImagePickerControllerQualityTypeIFrame1280x720 = 4,
    UIImagePickerControllerQualityTypeIFrame960x540 = 5,
};

enum UIImagePickerControllerImageURLExportPreset : NSInteger {
    UIImagePickerControllerImageURLExportPresetCompatible = 0,
    UIImagePickerControllerImageURLExportPresetCurrent = 1,
};

inline constexpr char kUTTypeImage[] = "public.image";
inline constexpr char kUTTypeMovie[] = "public.movie";
inline constexpr char UIImagePickerControllerMediaType[] = "UIImagePickerControllerMediaType";
inline constexpr char UIImagePickerControllerOriginalImage[] = "UIImagePickerControllerOriginalImage";
inline constexpr char UIImagePickerControllerMediaURL[] = "UIImagePickerControllerMediaURL";

class UIImagePickerController : public UINavigationController {
    OBJC_CLASS(UIImagePickerController, UINavigationController)
public:
    static void defineMethods(objc::ClassBuilder<UIImagePickerController>&);

    UIImagePickerController();

    static bool isSourceTypeAvailable(NSInteger sourceType);
    static bool isCameraDeviceAvailable(NSInteger cameraDevice);
    // Photo for a camera the device has, and video when the camera has a video to play; empty
    // for a camera it does not have. The camera source's media types follow the same rule.
    static std::vector<NSInteger> availableCaptureModesForCameraDevice(NSInteger cameraDevice);
    // Images and movies for a source that is there; empty otherwise.
    static std::vector<std::string> availableMediaTypesForSourceType(NSInteger sourceType);

    NSInteger sourceType() const { return m_sourceType; }
    // A library source shows the library's screen in place of the camera's.
    void setSourceType(NSInteger type);
    std::vector<std::string> const& mediaTypes() const { return m_mediaTypes; }
    // Video mode when movies are the only type.
    void setMediaTypes(std::vector<std::string> types);
    NSInteger cameraDevice() const { return m_cameraDevice; }
    // The camera shows what that camera sees.
    void setCameraDevice(NSInteger device);
    NSInteger cameraCaptureMode() const { return m_captureMode; }
    void setCameraCaptureMode(NSInteger mode);
    NSInteger videoQuality() const { return m_videoQuality; }
    void setVideoQuality(NSInteger quality) { m_videoQuality = quality; }
    NSInteger imageExportPreset() const { return m_imageExportPreset; }
    void setImageExportPreset(NSInteger preset) { m_imageExportPreset = preset; }
    // Seconds; 0 for no limit.
    double videoMaximumDuration() const { return m_videoMaximumDuration; }
    void setVideoMaximumDuration(double seconds) { m_videoMaximumDuration = seconds; }
    CGAffineTransform cameraViewTransform() const { return m_cameraViewTransform; }
    void setCameraViewTransform(CGAffineTransform transform);
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    void takePicture();
    // False when already recording or there is no video to record.
    bool startVideoCapture();
    void stopVideoCapture();
    bool isRecording() const { return m_recording; }
    void cancel();
    // The library screen's choice: finishes with the image, or the movie's copy in tmp.
    void finishWithLibraryItem(UIImagePickerLibraryItem const& item);

    // The camera screen's controls and what it shows.
    Ref<UIButton> shutterButton() const { return m_shutter; }
    Ref<UIButton> cancelButton() const { return m_cancel; }
    Ref<UIImageView> previewView() const { return m_preview; }

    // Test face.
    static void setCameraDeviceAvailable(NSInteger cameraDevice, bool available);
    // The photo library and saved-photos sources (both there, unless told otherwise).
    static void setLibrarySourceAvailable(NSInteger sourceType, bool available);
    static Ref<UIImagePickerController> lastMade();
    static void reset();

private:
    void shutterTapped();
    void cancelTapped();
    void showControls();
    void finish(Ref<foundation::NSDictionary> info);

    NSInteger m_sourceType { UIImagePickerControllerSourceTypePhotoLibrary };
    std::vector<std::string> m_mediaTypes { kUTTypeImage };
    NSInteger m_cameraDevice { UIImagePickerControllerCameraDeviceRear };
    NSInteger m_captureMode { UIImagePickerControllerCameraCaptureModePhoto };
    NSInteger m_videoQuality { UIImagePickerControllerQualityTypeMedium };
    NSInteger m_imageExportPreset { UIImagePickerControllerImageURLExportPresetCompatible };
    double m_videoMaximumDuration { 0 };
    CGAffineTransform m_cameraViewTransform {};
    Weak<NSObject> m_delegate;
    bool m_recording { false };
    // Counts recordings, so that the maximum duration's stop ends only its own.
    unsigned m_recordings { 0 };
    // The recording's end at its maximum duration, cancelled when it stops first.
    dispatch::TaskHandle m_recordingEnd;
    Ref<UIButton> m_shutter;
    Ref<UIButton> m_cancel;
    Ref<UIImageView> m_preview;
    Ref<UIViewController> m_cameraScreen;
};

// The delegate protocol "UIImagePickerControllerDelegate", registered on first use.
objc::Protocol* UIImagePickerControllerDelegateProtocol();

}
