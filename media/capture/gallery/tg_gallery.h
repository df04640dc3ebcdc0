#pragma once

// The gallery plugin (the script's gallery namespace): picking photos and videos from the photo
// library into files, and saving pictures and videos into it.
//
// pick: [callback id, options, over-maximum callback id] checks photo access (asking, or showing
// its alert), then shows the picker (the platform's photo-library picker on the oldest systems, in
// a popover on an old pad) or the crop step for a single photo. The chosen items are written one
// after the other into the save folder, images compressed by the 1080 rule unless the original
// was chosen, videos through the image manager's export, and the pick answers once:
// {"multiple", "files": file URLs in pick order}; a crop {"files", "multiple": true}. An item that
// makes no file posts a failed notice and is left out; a pick that made none answers -5 as a bare
// integer. Every end (answer, -4, cancel, frame close) dismisses the picker and ends the chain;
// nothing of a closed chain is written or answered. A pick while another is pending, or while
// the user is asked for access, answers 7.
// Errors: -2 cancelled, -3 no saved-photos source (restricted access), -4 no images, -5 no file,
// 1 video export, 7 pending, 8 denied or restricted access; limited access opens the picker
// (10, never answered).
//
// save: [path, callback id] takes a script path (relative to the page, or inside a script
// root, absolute paths included) or a web address. With access (asked for first when
// undetermined; limited access saves too, after a log line, where the platform has it) a local
// file goes into the library in one change, as a video when it has a video track, else as a
// picture, and answers {"path": its file URL}; a web image is downloaded by the engine's image
// loader and written through the legacy library, answering {"path": the asset URL}. Errors:
// 1 restricted, 2 denied, -3 a missing or empty path or one outside the script roots (and an
// unknown status where the platform knows no limited access), and the library's or the
// loader's error as an error answer.
//
// Threading: main thread; the authorization's answer comes back to it, and a local file is
// added to the library there. Image data is compressed and written on a concurrent queue, crops
// on the crop step's queue, the old-system picker's file on a global queue; every notice, answer
// and dismissal comes back to the main thread. No thread is ever blocked waiting for the user or
// the chain: the picker's dismissal and the retry alert's answer run as continuations on the main
// queue.
// Lifetime: the frame owns the plugin; queued work holds it weakly, and answers that come after
// it went are dropped.

#include "media/capture/common/tg_gallery_option.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/photos/ph_asset.h"
#include "platform/uikit/ui_alert_view.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_picker_controller.h"
#include "platform/uikit/ui_popover_controller.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TGGallery : public TGPlugin {
    OBJC_CLASS(TGGallery, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGGallery>&);

    static constexpr std::int64_t kCancelledCode = -2;
    static constexpr std::int64_t kNoSavedPhotosCode = -3;
    static constexpr std::int64_t kNoImagesCode = -4;
    static constexpr std::int64_t kNoFileCode = -5;
    static constexpr std::int64_t kVideoExportCode = 1;
    static constexpr std::int64_t kPendingCode = 7;
    static constexpr std::int64_t kDeniedPickCode = 8;
    static constexpr std::int64_t kLimitedCode = 10;
    // The popover's default anchor lies this far above the frame's centre.
    static constexpr CGFloat kPopoverLift = 240;
    static constexpr double kCompressQuality = 0.5;

    TGGallery() = default;
    ~TGGallery() override;

    void save(Ref<TGMethod>);
    void pick(Ref<TGMethod>);

    int authorizeStatus() override;
    // The navigator's probe: "authorized", "denied" or "notDetermined".
    static Ref<foundation::NSString> authorizationStatus();
    void onOwnFrameWillClose() override;
    // A shown popover is placed again by the same choice of anchor.
    void onNeedLayout() override;
    std::string errorMsgWithCode(std::int64_t code) override;

    // The picker's delegate.
    void imagePickerControllerDidFinishPickingPhotos(Ref<media::QNPKImagePickerController> picker, Ref<foundation::NSArray> photos,
        Ref<foundation::NSArray> assets, bool isSelectOriginalPhoto, Ref<foundation::NSArray> infos);
    void imagePickerControllerDidFinishPickingVideo(Ref<media::QNPKImagePickerController> picker, Ref<uikit::UIImage> cover,
        Ref<NSObject> asset, bool isSelectOriginalPhoto);
    void pk_imagePickerControllerDidCancel(Ref<media::QNPKImagePickerController> picker);
    void pk_imagePickerControllerPickOverMaxCount(Ref<media::QNPKImagePickerController> picker);
    // The platform picker's, the popover's and the retry alert's delegates.
    void imagePickerControllerDidFinishPickingMediaWithInfo(Ref<uikit::UIImagePickerController> picker,
        Ref<foundation::NSDictionary> info);
    void imagePickerControllerDidCancel(Ref<uikit::UIImagePickerController> picker);
    void popoverControllerDidDismissPopover(Ref<uikit::UIPopoverController> popover);
    void alertViewDidDismissWithButtonIndex(Ref<uikit::UIAlertView> alert, uikit::NSInteger buttonIndex);

    // The name a picked image is written under: "<created>-<origin|compressed>-<library name>",
    // the library name without path separators and "..", its extension ".jpg" for data made a
    // JPEG here (a compressed picture, a HEIC original).
    static std::string imageFileName(double created, bool original, std::string libraryName, bool madeJPEG);
    // One picked image's file, on any thread: the library's data compressed by the 1080 rule at
    // 0.5 unless the original was chosen, it is a GIF, or a crop keeps it; HEIC data as JPEG;
    // written under imageFileName in the option's folder. The path when a file was made.
    static std::optional<std::filesystem::path> writePickedImage(Ref<foundation::NSData> data, Ref<photos::PHAsset> asset, bool original,
        TGGalleryOption const& option, JTPathContext const& context);
    // Its first half: the data to write.
    static Ref<foundation::NSData> pickedImageData(Ref<foundation::NSData> data, bool original, TGGalleryOption const& option);
    // The popover's default anchor: 1 x 1 at the frame's centre, lifted.
    static CGRect defaultPopoverRect(CGRect frameBounds);

    // Test face: the pick in progress.
    bool hasPendingOperation() const { return m_hasPendingOperation; }
    Ref<media::QNPKImagePickerController> pickerController() const { return m_pickerController; }
    Ref<uikit::UIImagePickerController> systemPickerController() const { return m_systemPickerController; }
    Ref<uikit::UIPopoverController> popoverController() const { return m_popoverController; }
    Ref<TGGalleryOption> options() const { return m_options; }
    // Short path to asset: every image file a pick wrote.
    std::map<std::string, Ref<photos::PHAsset>> defalutSelectImages() const;

    // H5CoreImageLoaderDelegate: the downloaded image as data, with the context save: gave.
    void imageLoaded(Ref<NSObject> image, Ref<foundation::NSDictionary> context);
    void imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> context);

private:
    // One pick's run of items: closing it stops everything still in flight.
    struct Chain {
        std::atomic<bool> closed { false };
    };
    struct Notice {
        std::size_t index { 0 };
        bool state { false };
        std::string fileObj;
    };
    // The answer being built.
    struct ResultMap {
        bool multiple { false };
        std::vector<std::string> files;
    };

    void saveWithPermission(std::string path, std::string callbackId, long status);
    void saveFile(std::string const& path, std::string const& callbackId);

    void decide(long status, bool asked);
    void handleError(std::int64_t code, long status);
    void showPermissionAlert(std::int64_t code, long status);
    void presentPicker();
    void presentShown(Ref<uikit::UIViewController> shown);
    CGRect popoverRect() const;
    void installCropHandlers();
    // The crop's file, on the crop step's queue; the path when one was written.
    static std::optional<std::filesystem::path> writeCrop(Ref<uikit::UIImage> image, TGGalleryOption const& option,
        JTPathContext const& context, Chain const& chain);
    void startItem(std::size_t index);
    void imageItem(std::size_t index, Ref<photos::PHAsset> asset);
    void writeImageItem(std::size_t index, Ref<photos::PHAsset> asset, Ref<foundation::NSData> data, std::shared_ptr<Chain> const& chain);
    void videoItem(std::size_t index, Ref<photos::PHAsset> asset);
    void videoItemFailed(std::size_t index, Ref<photos::PHAsset> asset, foundation::NSError const* error, std::shared_ptr<Chain> const& chain);
    // Writes the image data (any thread); the path when a file was made.
    static std::optional<std::filesystem::path> saveImageAsset(Ref<foundation::NSData> data, Ref<photos::PHAsset> asset, bool original,
        TGGalleryOption const& option, JTPathContext const& context);
    void rememberWritten(std::filesystem::path const& path, Ref<photos::PHAsset> asset);
    void postNotification(Notice notice, std::shared_ptr<Chain> const& chain);
    void answerError(std::int64_t code);
    void answerBareInteger(std::int64_t code);
    void answerCancel();
    void dismissPicker();
    void closePick();
    // Either picker cancelled: it goes, the page hears the cancel, the pick ends.
    void endCancelledPick();
    std::optional<std::string> shortPath(std::filesystem::path const& path) const;
    std::string callbackId() const;

    long m_statusBarStyle { 0 };
    mutable std::mutex m_selectLock;
    std::map<std::string, Ref<photos::PHAsset>> m_defalutSelectImages;
    std::vector<Ref<NSObject>> m_selectedPhotos;
    std::vector<Ref<photos::PHAsset>> m_selectedAssets;
    bool m_isSelectOriginalPhoto { false };
    bool m_hasPendingOperation { false };
    // The pick waits for the user's answer to the access prompt.
    bool m_askingAccess { false };
    bool m_bReturyDownload { false };
    Ref<media::QNPKImagePickerController> m_pickerController;
    Ref<TGGalleryOption> m_options;
    Ref<uikit::UIPopoverController> m_popoverController;
    Ref<uikit::UIImagePickerController> m_systemPickerController;
    std::optional<ResultMap> m_tempResultMap;
    std::mutex m_threadLock;
    std::shared_ptr<Chain> m_chain;
    // What the retry alert's answer continues with.
    std::function<void(TGGallery&)> m_retryWaiter;
    Ref<NSObject> m_hud;
};
