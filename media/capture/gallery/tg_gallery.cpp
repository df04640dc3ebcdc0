/*
 * Implements the gallery plugin's save action and the image-loader delegate methods that finish
 * saving a web image. save: reads its arguments, then saveWithPermission branches on the
 * photo-library status, calling itself again on the main thread once an undetermined status is
 * decided. saveFile either hands a web address to the shared image loader, packing the callback id
 * and a legacy assets library into the loader's context, or resolves a local path and adds the
 * file to the library synchronously. imageLoaded and imageloadError unpack that context to write
 * the download or report its failure.
 */
#include "media/capture/gallery/tg_gallery.h"

#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_url_asset.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/weak.h"
#include "platform/photos/al_assets_library.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/uikit/ui_image.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/net/web_image_load.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/foreign_callback.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <algorithm>
#include <cctype>
#include <string_view>

OBJC_DEFINE_CLASS(TGGallery)

namespace {

using photos::PHPhotoLibrary;

constexpr std::int64_t kRestrictedCode = 1;
constexpr std::int64_t kDeniedCode = 2;
// Shares its value -3 with kNoSavedPhotosCode but stands for save:'s path failures.
constexpr std::int64_t kBadPathCode = -3;
// Keys of the context dictionary that saveFile hands the image loader and imageLoaded reads back;
// both sides must use the same strings.
constexpr char kCallbackKey[] = "cbid";
constexpr char kLibraryKey[] = "alasslib";

// The limited-access model came with iOS 14.
bool hasLimitedAccess() { return JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(14); }

// From iOS 14 the status is asked for read-write access, so a limited grant can come back as its
// own value; earlier systems report only the older statuses.
long photoLibraryStatus()
{
    return hasLimitedAccess() ? PHPhotoLibrary::authorizationStatusForAccessLevel(photos::PHAccessLevelReadWrite)
                              : PHPhotoLibrary::authorizationStatus();
}

// A scheme, "://", then no white space. A loop, not a pattern match, whose recursion a long path
// would overflow. The scheme's letters are the pattern's as it has always been: "A" to "z" takes
// in "[", "\", "]", "^", "_" and "`" too.
bool isWebAddress(std::string_view text)
{
    auto const scheme = text.find("://");
    if (scheme == 0 || scheme == std::string_view::npos)
        return false;
    auto const letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'z'); };
    // The lambdas take unsigned char, so bytes above 127 reach isspace as non-negative values.
    auto const space = [](unsigned char c) { return std::isspace(c) != 0; };
    return std::all_of(text.begin(), text.begin() + scheme, letter) && std::none_of(text.begin() + scheme + 3, text.end(), space);
}

}

void TGGallery::defineMethods(objc::ClassBuilder<TGGallery>& b)
{
    // save: and pick: are exposed as script actions; the remaining entries are callbacks for the
    // picker, the platform picker, the popover, the alert and the image loader.
    TMBScriptActions::action(b, "save:", &TGGallery::save);
    TMBScriptActions::action(b, "pick:", &TGGallery::pick);
    b.classMethod("authorizationStatus", &TGGallery::authorizationStatus);
    b.method("imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:",
        &TGGallery::imagePickerControllerDidFinishPickingPhotos);
    b.method("imagePickerController:didFinishPickingVideo:sourceAssets:isSelectOriginalPhoto:",
        &TGGallery::imagePickerControllerDidFinishPickingVideo);
    b.method("pk_imagePickerControllerDidCancel:", &TGGallery::pk_imagePickerControllerDidCancel);
    b.method("pk_imagePickerControllerPickOverMaxCount:", &TGGallery::pk_imagePickerControllerPickOverMaxCount);
    // Every album and every asset is answered as selectable, so the picker filters nothing out.
    b.method("isAlbumCanSelect:result:", +[](TGGallery&, Ref<NSObject>, Ref<NSObject>) { return true; });
    b.method("isAssetCanSelect:", +[](TGGallery&, Ref<NSObject>) { return true; });
    b.conformsTo(uikit::UIImagePickerControllerDelegateProtocol());
    b.method("imagePickerController:didFinishPickingMediaWithInfo:", &TGGallery::imagePickerControllerDidFinishPickingMediaWithInfo);
    b.method("imagePickerControllerDidCancel:", &TGGallery::imagePickerControllerDidCancel);
    b.method("popoverControllerDidDismissPopover:", &TGGallery::popoverControllerDidDismissPopover);
    b.method("alertView:didDismissWithButtonIndex:", &TGGallery::alertViewDidDismissWithButtonIndex);
    b.conformsTo(H5CoreImageLoaderDelegateProtocol());
    b.method("imageLoaded:userInfo:", &TGGallery::imageLoaded);
    b.method("imageloadError:userInfo:", &TGGallery::imageloadError);
}

void TGGallery::save(Ref<TGMethod> m)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    // A missing path becomes "", which saveFile answers with -3; the status is read afresh on
    // every call.
    saveWithPermission(args.string(0).value_or(""), args.callbackId(1), photoLibraryStatus());
}

void TGGallery::saveWithPermission(std::string path, std::string callbackId, long status)
{
    switch (status) {
    case photos::PHAuthorizationStatusNotDetermined: {
        // The library answers on its own queue; the decision is made again on the main thread,
        // if the plugin is still there.
        auto answer = runtime::onMainThread(this,
            [path, callbackId](TGGallery& self, long decided) { self.saveWithPermission(path, callbackId, decided); });
        // The request matches how photoLibraryStatus read the status: at the read-write level from
        // iOS 14, the plain request before.
        if (hasLimitedAccess())
            PHPhotoLibrary::requestAuthorizationForAccessLevelHandler(photos::PHAccessLevelReadWrite, std::move(answer));
        else
            PHPhotoLibrary::requestAuthorization(std::move(answer));
        // Nothing is answered yet; the call made again with the decided status does the answering.
        return;
    }
    case photos::PHAuthorizationStatusRestricted:
        toErrorCallback(callbackId, kRestrictedCode, QNLocalizable::devLocalizedStringForKey("No access: PHAuthorizationStatusRestricted"));
        return;
    case photos::PHAuthorizationStatusDenied:
        toErrorCallback(callbackId, kDeniedCode, QNLocalizable::devLocalizedStringForKey("No access: PHAuthorizationStatusDenied"));
        return;
    // Full access saves at once.
    case photos::PHAuthorizationStatusAuthorized:
        saveFile(path, callbackId);
        return;
    default:
        if (!hasLimitedAccess()) {
            toErrorCallback(callbackId, kBadPathCode);
            return;
        }
        if (status == photos::PHAuthorizationStatusLimited) {
            foundation::SystemLog::write(foundation::SystemLog::Level::info, "gallery",
                QNLocalizable::devLocalizedStringForKey("User has authorized this application for limited photo library access"));
            saveFile(path, callbackId);
        }
    }
}

void TGGallery::saveFile(std::string const& path, std::string const& callbackId)
{
    if (path.empty()) {
        toErrorCallback(callbackId, kBadPathCode);
        return;
    }
    // A file URL matches too, and still names a file.
    bool const fileURL = path.starts_with("file://");
    if (isWebAddress(path) && !fileURL) {
        // A new library is made for each download and carried in the context, and imageLoaded
        // writes through that one.
        auto library = objc::make<photos::ALAssetsLibrary>();
        auto context = foundation::NSDictionary::create({ { kCallbackKey, foundation::NSString::create(callbackId) }, { kLibraryKey, library } });
        auto loader = TMBCore::sharedImageLoader();
        // Only the web address is URL-encoded; when the loader refuses the request, -3 is answered
        // at once.
        if (!runtime::net::loadImageWithContext(loader.get(), qn_URLEncode(path), Ref<NSObject>(this), context))
            toErrorCallback(callbackId, kBadPathCode);
        // Otherwise the answer comes later, from imageLoaded or imageloadError.
        return;
    }
    // A file path is looked up as the script wrote it: encoding it would look for "a%20b.png"
    // in place of "a b.png". An absolute path counts only inside the script roots.
    auto const context = pathContext();
    // A file URL takes the absolute branch like a path starting with "/"; relative paths resolve
    // against the current frame's base URL, or an empty base when there is no frame.
    bool const absolute = path.starts_with('/') || fileURL;
    auto frame = JSFrameContext();
    auto const file = absolute ? JTPathUtil::absolutePath(path, context)
                               : JTPathUtil::h5Path2SysPath(path, frame ? frame->baseURL() : std::string(), context);
    // Without a resolved file, -3 is answered and the library is not touched.
    if (!file) {
        toErrorCallback(callbackId, kBadPathCode);
        return;
    }
    auto url = foundation::NSURL::fileURLWithPath(file->string());
    // The file is opened as a media asset: any video track makes it a video request, anything else
    // an image request.
    bool const video = avfoundation::AVURLAsset::URLAssetWithURLOptions(url, nullptr)->tracksWithMediaType(avfoundation::AVMediaTypeVideo)->count() > 0;
    auto error = objc::make<foundation::NSErrorSlot>();
    // The change runs and is waited for on this thread, so saved and error are set when the call
    // returns, and the by-reference captures stay valid throughout.
    bool const saved = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWaitError(
        [&] {
            if (video)
                photos::PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(url);
            else
                photos::PHAssetChangeRequest::creationRequestForAssetFromImageAtFileURL(url);
        },
        error);
    if (!saved) {
        // The library's own error is passed through as the error answer.
        toErrorCallback(callbackId, error->error().get());
        return;
    }
    toSucessCallback(callbackId, foundation::Value::Dictionary { { "path", url->absoluteString() } });
}

void TGGallery::imageLoaded(Ref<NSObject> image, Ref<foundation::NSDictionary> context)
{
    // Without a context holding both entries there is no callback to route the result to, so the
    // method returns.
    if (!context)
        return;
    auto callbackId = context->objectForKey(kCallbackKey);
    auto library = ref_cast<photos::ALAssetsLibrary>(context->objectForKey(kLibraryKey));
    if (!callbackId || !library)
        return;
    // The callback id is copied out as a string and the plugin held weakly, so the library's later
    // answer needs neither the context nor the plugin alive.
    auto answer = [self = Weak<TGGallery>(this), callbackId = callbackId->description()](Ref<foundation::NSURL> url,
                      Ref<foundation::NSError> error) {
        auto gallery = self.lock();
        if (!gallery)
            return;
        // Success needs both a URL and no error; any other pair answers with the error as given,
        // which may be null.
        if (url && !error)
            gallery->toSucessCallback(callbackId, foundation::Value::Dictionary { { "path", url->absoluteString() } });
        else
            gallery->toErrorCallback(callbackId, error.get());
    };
    // The loader can hand back a decoded UIImage or raw data; raw data is written without being
    // decoded first.
    if (auto picture = ref_cast<uikit::UIImage>(image))
        library->writeImageToSavedPhotosAlbum(picture, nullptr, std::move(answer));
    else if (auto data = ref_cast<foundation::NSData>(image))
        library->writeImageDataToSavedPhotosAlbum(data, nullptr, std::move(answer));
}

void TGGallery::imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> context)
{
    // Left unanswered, the script would wait for ever on a download that failed.
    auto callbackId = context ? context->objectForKey(kCallbackKey) : nullptr;
    // Only the callback id is read here; the library in the context is not used on failure.
    if (callbackId)
        toErrorCallback(callbackId->description(), error.get());
}
