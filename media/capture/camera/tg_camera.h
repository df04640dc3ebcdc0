#pragma once

// The camera plugin (the script's camera namespace): a photo or a video through the system
// camera picker, a photo optionally through the crop step first, written into the sandbox and
// answered with its script path.
//
//   captureImage: [callback id, options]      camera permission, then a photo
//   startVideoCapture: [callback id, options] camera, then microphone permission, then a video
//   stopVideoCapture: [...]                   the picker that is up stops recording
//   getCamera: [...]                          nothing
//
// Errors have code 2 ("device busy", "device invalid", "no support", "No filming permission",
// "No microphone permissions", "cancel", "Video export failed", and a save path the page may
// not write, refused before the camera opens); a crop that cannot be made or written answers
// -5. A call answers once; every answer also ends the call, so the next one finds the camera
// free. A crop option of a video call is ignored.
//
// In crop mode the picker is shown in a host screen (TGEmptyBlackViewController) and the crop
// step is pushed onto the picker: its confirm writes the crop, its fail answers -5, its cancel
// opens a new picker in the same host for the same call, and pops the editor a second later.
//
// Threading: actions, picker callbacks and answers on the main thread; stills are processed
// and written on the runtime's background runner, crops on the crop step's queue.
// Lifetime: the frame owns the plugin; work that ends after it went answers nothing.

#include "media/capture/camera/tg_camera_option.h"
#include "media/capture/camera/tg_empty_black_view_controller.h"
#include "media/capture/camera/tg_image_picker_controller.h"
#include "platform/avfoundation/av_asset_export_session.h"
#include "platform/avfoundation/av_video_composition.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_picker_controller.h"
#include "platform/uikit/ui_popover_controller.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class TGCamera : public TGPlugin {
    OBJC_CLASS(TGCamera, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGCamera>&);

    static constexpr std::int64_t kErrorStatus = 2;
    static constexpr std::int64_t kCropErrorCode = -5;
    // A saved still is one JPEG at the encoder's usual quality.
    static constexpr double kPhotoJPEGQuality = 0.9;
    // The popover's default anchor lies this far above the page's centre.
    static constexpr CGFloat kPopoverLiftPortrait = 240;
    static constexpr CGFloat kPopoverLiftLandscape = 160;
    static constexpr double kEditorPopDelay = 1;

    TGCamera();
    ~TGCamera() override;

    void captureImage(Ref<TGMethod>);
    void startVideoCapture(Ref<TGMethod>);
    void stopVideoCapture(Ref<TGMethod>);
    void getCamera(Ref<TGMethod>);

    int authorizeStatus() override;
    // The navigator's probe: "authorized", "denied" or "notDetermined".
    static Ref<foundation::NSString> authorizationStatusForVideoType();
    void onOwnFrameWillClose() override;
    // A shown popover moves to the anchor again.
    void onNeedLayout() override;
    // "onDeviceOrientationDidChange:": the camera view turned against the status bar's
    // orientation; also heard from the device's orientation notification.
    void onDeviceOrientationDidChange(Ref<NSObject> notification);

    // UIImagePickerControllerDelegate and the popover's delegate.
    void imagePickerControllerDidFinishPickingMediaWithInfo(Ref<uikit::UIImagePickerController> picker,
        Ref<foundation::NSDictionary> info);
    void imagePickerControllerDidCancel(Ref<uikit::UIImagePickerController> picker);
    void popoverControllerDidDismissPopover(Ref<uikit::UIPopoverController> popover);

    // "processImage:": scaled to the resolution's longest side (up or down) at scale 1, or for
    // the other codes redrawn upright at its size and scale when it is not; null for null.
    static Ref<uikit::UIImage> processImage(Ref<uikit::UIImage> image, TGCameraResolution resolution);
    // processImage:, the 0.5 recompression outside compressMode 1, and the encoding of a still.
    // Null when it cannot be encoded.
    static Ref<foundation::NSData> encodedStill(Ref<uikit::UIImage> image, TGCameraOption const& option);

    // "imagePickerForOption:": a camera picker for the option as a capture makes it (this plugin
    // its delegate, the option's camera, quality, media type and callback id, the target file of
    // its save path and the video's maximum duration) in a black host screen of its own, neither
    // presented nor the call's; null when the option's save path may not be written.
    Ref<TGImagePickerController> imagePickerForOption(Ref<TGCameraOption> option);

    // Auxiliary operations of the class.
    static bool authorized();
    static std::int64_t authorizationStatus();
    // "fixPNGCaptureOrientation:": redrawn upright.
    static Ref<uikit::UIImage> fixPNGCaptureOrientation(Ref<uikit::UIImage> image);
    // "lowQuailtyWithInputURL::blockHandler:": the movie exported to an MPEG-4 file for network
    // use with the preset of the picker's video quality; the handler hears the export and the
    // output URL, or no URL when it failed or was cancelled (on the export's queue).
    using ExportHandler = std::function<void(Ref<avfoundation::AVAssetExportSession>, Ref<foundation::NSURL>)>;
    static void lowQuailtyWithInputURL(Ref<foundation::NSURL> input, Ref<foundation::NSURL> output, uikit::NSInteger videoQuality,
        ExportHandler handler);
    // The export preset of a picker video quality.
    static std::string exportPresetForQuality(uikit::NSInteger videoQuality);
    // "getVideoComposition:": render size the video track's natural size (its sides swapped for
    // a quarter turn), frames of 1 / nominal rate at time scale 600, one instruction over the
    // whole movie with the track's transform. Null without a video track.
    static Ref<avfoundation::AVMutableVideoComposition> getVideoComposition(Ref<avfoundation::AVAsset> asset);

    // The popover's default anchor: 1 x 1 at the frame's centre x, lifted from its centre y.
    static CGRect defaultPopoverRect(CGRect frameBounds, bool landscape);
    // The camera view transform for a status bar orientation.
    static CGAffineTransform cameraTransformForOrientation(uikit::NSInteger orientation);

    // Test face: the call in progress.
    bool hasPendingOperation() const { return m_hasPendingOperation; }
    bool editCanceled() const { return m_editCanceled; }
    Ref<TGImagePickerController> pickerController() const { return m_pickerController; }
    Ref<TGEmptyBlackViewController> emptyViewController() const { return m_emptyViewController; }
    Ref<TGCameraOption> options() const { return m_options; }

private:
    void start(Ref<TGMethod> method, bool photo);
    void checkCameraPermission(std::function<void(bool)> then);
    void checkMicrophonePermission(std::function<void(bool)> then);
    // `reshoot`: the new shot of a crop call whose crop was cancelled.
    // The picker of an option, its target allowed; null when the page may not write there.
    Ref<TGImagePickerController> makePicker(TGCameraOption const& option);
    void startWithOption(Ref<TGCameraOption> option, Ref<TGMethod> method, bool reshoot);
    // Answers a start that cannot go on; a refused new shot also takes its host screen away.
    void refuse(TGCameraOption const& option, bool reshoot, std::string const& message);
    void popImgaeControllerWithOptions(Ref<TGCameraOption> option);
    CGRect popoverRect() const;
    void answer(std::string const& callbackId, std::int64_t status, std::string const& message);
    void answerPath(std::string const& callbackId, std::filesystem::path const& file);
    void finishStill(Ref<TGImagePickerController> picker, Ref<uikit::UIImage> image);
    void finishMovie(Ref<TGImagePickerController> picker, Ref<foundation::NSURL> movie, Ref<NSObject> hud);
    void registerCropHandlers(Ref<TGCameraOption> option);
    // The crop's answer: its file, or none when it was not written.
    void cropAnswered(std::string const& callbackId, std::optional<std::filesystem::path> const& file);
    void cropFailed(Ref<TGCameraOption> option);
    void cropCancelled(Ref<NSObject> editor);
    void imagePickerControllerDidClose(Ref<TGImagePickerController> picker);
    void dismissImagePickerController();
    void dismissShown(bool animated);
    // Forgets the call: the camera is free for the next one.
    void endCall();
    bool popoverShown() const;

    bool m_hasPendingOperation { false };
    bool m_editCanceled { false };
    Ref<TGImagePickerController> m_pickerController;
    Ref<TGCameraOption> m_options;
    Ref<uikit::UIImage> m_tempImage;
    Ref<TGMethod> m_command;
    Ref<TGEmptyBlackViewController> m_emptyViewController;
    std::optional<std::filesystem::path> m_saveFileName;
};
