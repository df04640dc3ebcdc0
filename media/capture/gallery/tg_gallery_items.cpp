// The end of a pick: the picker's results, items one after the other into files, the collector
// and its one answer, the single-video form, crops and the old-system picker's result.

#include "media/capture/gallery/tg_gallery.h"

#include "media/capture/common/photo_file_writing.h"
#include "media/capture/common/qn_luban_compress.h"
#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "platform/avfoundation/av_asset_export_session.h"
#include "platform/coreimage/ci_context.h"
#include "platform/coreimage/ci_image.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/weak.h"
#include "platform/photos/photo_library_store.h"
#include "platform/progressview/progress_hud.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_window.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/foreign_callback.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/ui/ui_image_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

using namespace uikit;
using foundation::NSData;
using foundation::Value;
using media::QNPKImageManager;
using media::QNPKImagePickerController;
using Path = std::filesystem::path;

namespace {

// The prefix and suffix go into every JTFileNaming for a picture written here, whether picked or
// cropped; how they join the filename is decided by JTPathUtil.
constexpr char kPhotoPrefix[] = "photo_";
constexpr char kPhotoSuffix[] = "png";

// Data that is null or shorter than the signature never matches; the length check must come first,
// because std::equal reads magic.size() bytes from the data.
bool startsWith(NSData const* data, std::initializer_list<std::uint8_t> magic)
{
    if (!data || data->length() < magic.size())
        return false;
    auto const bytes = data->bytes();
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

// These test the leading bytes of the data itself, not the type the library declares for the
// asset.
bool isGIF(NSData const* data) { return startsWith(data, { 0x47 }); }
bool isJPEG(NSData const* data) { return startsWith(data, { 0xFF, 0xD8, 0xFF }); }

// An asset counts as HEIC when its uniform type identifier is either of the two listed strings; an
// empty identifier is not HEIC.
bool isHEIC(std::string const& uti) { return uti == "public.heif" || uti == "public.heic"; }

std::string stringValue(photos::PHAsset const& asset, std::string const& key)
{
    // A missing key gives an empty string, so isHEIC sees a non-HEIC asset and imageFileName falls
    // back to "photo".
    auto value = asset.valueForKey(key);
    return value ? value->description() : std::string();
}

// A HEIC original as the JPEG the library hands out for it, in the picture's own colour space.
Ref<NSData> heicAsJPEG(Ref<NSData> const& heic)
{
    // A null result makes saveImageAsset give up on the item, which is then posted as failed.
    return coreimage::CIContext::context()->JPEGRepresentationOfImage(coreimage::CIImage::imageWithData(heic));
}

std::string fileURL(std::string const& path)
{
    if (path.find("file://") != std::string::npos)
        return path;
    return foundation::NSURL::fileURLWithPath(path)->absoluteString();
}

// A cloud copy that could not be fetched: the only export failure a retry can mend.
bool isDownloadFailure(foundation::NSError const* error)
{
    // A null error, or any other domain or code, is not a download failure, so videoItemFailed
    // drops the item without asking.
    return error && error->domain() == photos::kPHPhotosErrorDomain && error->code() == photos::PHPhotosErrorNetworkError;
}

}

// The name is the creation time in whole seconds, then "origin" or "compressed", then the cleaned
// library name. For example, 12345.6, original, "IMG_1.HEIC" and madeJPEG give
// "12346-origin-IMG_1.jpg", because %.0f rounds.
std::string TGGallery::imageFileName(double created, bool original, std::string libraryName, bool madeJPEG)
{
    // A library name is data: it may not climb out of the save folder or name another.
    libraryName.erase(std::remove_if(libraryName.begin(), libraryName.end(), [](char c) { return c == '/' || c == '\\'; }),
        libraryName.end());
    // Each pass removes the first ".." and searches again, so "a..b" becomes "ab", and "..."
    // becomes ".", which the next check turns into "photo".
    for (auto at = libraryName.find(".."); at != std::string::npos; at = libraryName.find(".."))
        libraryName.erase(at, 2);
    if (libraryName.empty() || libraryName == ".")
        libraryName = "photo";
    if (madeJPEG) {
        auto const dot = libraryName.rfind('.');
        // Only the last extension is swapped: "IMG" becomes "IMG.jpg", and a name whose only dot
        // leads, such as ".heic", keeps it and becomes ".heic.jpg".
        libraryName = (dot == std::string::npos || dot == 0 ? libraryName : libraryName.substr(0, dot)) + ".jpg";
    }
    char seconds[32];
    // snprintf stays inside the buffer whatever the size of the value.
    std::snprintf(seconds, sizeof seconds, "%.0f", created);
    return std::string(seconds) + "-" + (original ? "origin" : "compressed") + "-" + libraryName;
}

// The picker's results.

void TGGallery::imagePickerControllerDidFinishPickingPhotos(Ref<QNPKImagePickerController> picker, Ref<foundation::NSArray> photos,
    Ref<foundation::NSArray> assets, bool isSelectOriginalPhoto, Ref<foundation::NSArray>)
{
    VX_CHECK_MAIN_THREAD();
    // Results from a picker other than the current one, or after closePick has cleared the
    // options, are ignored.
    if (!picker || picker != m_pickerController || !m_options)
        return;
    m_hasPendingOperation = false;
    // A null photos array counts as no photos.
    m_selectedPhotos = photos ? photos->items() : std::vector<Ref<NSObject>> {};
    m_selectedAssets.clear();
    // Each entry may be a PHAsset or a QNPKAssetModel wrapping one; anything else is skipped, so
    // m_selectedAssets can be shorter than the picker's list.
    for (auto const& asset : assets ? assets->items() : std::vector<Ref<NSObject>> {}) {
        if (auto library = ref_cast<photos::PHAsset>(asset))
            m_selectedAssets.push_back(library);
        else if (auto model = ref_cast<media::QNPKAssetModel>(asset))
            if (auto inner = ref_cast<photos::PHAsset>(model->asset()))
                m_selectedAssets.push_back(inner);
    }
    m_isSelectOriginalPhoto = isSelectOriginalPhoto;
    if (m_selectedPhotos.empty() || m_selectedAssets.empty()) {
        // Nothing to write: the picker goes now, not after a chain that never ends.
        picker->hideProgressHUD();
        dismissPicker();
        // The empty pick is answered as a bare integer error, not through answerError.
        answerBareInteger(kNoImagesCode);
        closePick();
        return;
    }
    // Each pick gets a fresh Chain that every callback captures; closePick marks it closed, so
    // late replies from this pick stop.
    m_chain = std::make_shared<Chain>();
    m_hasPendingOperation = true;
    // Items run strictly one after the other: each postNotification starts the next index until
    // the last one answers.
    startItem(0);
}

void TGGallery::startItem(std::size_t index)
{
    auto asset = index < m_selectedAssets.size() ? m_selectedAssets[index] : nullptr;
    // An index past the end or a null asset falls to the default case through the impossible type
    // ~0UL.
    switch (asset ? QNPKImageManager::manager()->getAssetType(asset) : ~0UL) {
    case media::QNPKAssetMediaTypeLivePhoto:
    case media::QNPKAssetMediaTypeVideo:
    case media::QNPKAssetMediaTypeAudio:
        // Live photos and audio are exported through the video path as well.
        videoItem(index, asset);
        return;
    case media::QNPKAssetMediaTypePhoto:
    case media::QNPKAssetMediaTypeGif:
        imageItem(index, asset);
        return;
    default:
        // Left without a notice, the chain would never end.
        postNotification({ index, false, {} }, m_chain);
    }
}

void TGGallery::imageItem(std::size_t index, Ref<photos::PHAsset> asset)
{
    // The chain is captured by value, so the reply is judged against the pick that started it, not
    // whatever m_chain holds later.
    auto chain = m_chain;
    QNPKImageManager::manager()->requestImageDataForAsset(asset,
        runtime::onMainThread(this,
            [chain, index, asset](TGGallery& self, Ref<NSData> data, std::string const&, long, Ref<foundation::NSDictionary>) {
                // A closed chain drops the data without a notice; postNotification would ignore
                // one anyway.
                if (!chain->closed)
                    self.writeImageItem(index, asset, std::move(data), chain);
            }),
        nullptr);
}

void TGGallery::writeImageItem(std::size_t index, Ref<photos::PHAsset> asset, Ref<NSData> data, std::shared_ptr<Chain> const& chain)
{
    // Plain values only off the main thread: the plugin is reached again in the reply.
    auto work = [chain, option = m_options, context = pathContext(), original = m_isSelectOriginalPhoto, asset, data]() -> std::optional<Path> {
        // A close that came before the work started writes nothing.
        if (chain->closed)
            return std::nullopt;
        auto written = pickedImageData(data, original, *option);
        // A close during the compression leaves nothing behind.
        return chain->closed ? std::nullopt : saveImageAsset(written, asset, original, *option, context);
    };
    auto reply = [chain, index, asset](TGGallery& self, std::optional<Path> path) {
        // The asset is remembered under its short path so a later pick can preselect it in
        // presentPicker.
        if (path)
            self.rememberWritten(*path, asset);
        // The notice counts as a success only when a path came back; its index drives
        // postNotification to the next item.
        self.postNotification({ index, path.has_value(), path ? path->string() : std::string() }, chain);
    };
    // An original is written as it came; the compression runs beside the main thread.
    if (m_isSelectOriginalPhoto)
        reply(*this, work());
    else
        runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent, std::move(work), std::move(reply));
}

// The same compress-then-save steps as writeImageItem's work, without the chain checks between
// them.
std::optional<Path> TGGallery::writePickedImage(Ref<NSData> data, Ref<photos::PHAsset> asset, bool original, TGGalleryOption const& option,
    JTPathContext const& context)
{
    return saveImageAsset(pickedImageData(std::move(data), original, option), std::move(asset), original, option, context);
}

Ref<NSData> TGGallery::pickedImageData(Ref<NSData> data, bool original, TGGalleryOption const& option)
{
    // A crop is configured only when the crop option is a dictionary and both crop sizes are
    // non-zero; then the data passes uncompressed.
    bool const keptForCrop = option.crop().isDictionary() && option.cropWidth() != 0 && option.cropHeight() != 0;
    // Compression happens only for a non-original, non-null, non-GIF picture outside that crop
    // case; anything else is returned as it came.
    if (!original && data && !isGIF(data.get()) && !keptForCrop)
        return QN_LubanCompress::dataWithOriginalImage(UIImage::imageWithData(data), kCompressQuality);
    return data;
}

void TGGallery::rememberWritten(Path const& path, Ref<photos::PHAsset> asset)
{
    // Without app info, or when the app ID is not in the path, nothing is remembered; a repeated
    // key replaces the older asset.
    if (auto key = shortPath(path)) {
        // m_selectLock guards the map because defalutSelectImages() and presentPicker read it too.
        std::lock_guard lock(m_selectLock);
        m_defalutSelectImages[*key] = std::move(asset);
    }
}

std::optional<Path> TGGallery::saveImageAsset(Ref<NSData> data, Ref<photos::PHAsset> asset, bool original, TGGalleryOption const& option,
    JTPathContext const& context)
{
    // Empty data or a missing asset writes no file, and the item is posted as failed.
    if (!data || data->length() == 0 || !asset)
        return std::nullopt;
    bool const heic = isHEIC(stringValue(*asset, "uniformTypeIdentifier"));
    // HEIC data is converted only when it is not already JPEG; data the library already gave as
    // JPEG is kept.
    if (heic && !isJPEG(data.get())) {
        data = heicAsJPEG(data);
        if (!data)
            return std::nullopt;
    }
    // An asset without a creation date gets 0, so its name starts with "0-".
    auto const created = asset->creationDate() ? asset->creationDate()->timeIntervalSince1970() : 0.0;
    JTFileNaming naming;
    // An original keeps the library's name unless it was HEIC; a compressed picture is a JPEG.
    naming.filename = imageFileName(created, original, stringValue(*asset, "filename"), heic || (!original && isJPEG(data.get())));
    naming.prefix = kPhotoPrefix;
    naming.suffix = kPhotoSuffix;
    // Unlike writeCrop, a repeated name is allowed here, and the same asset picked twice yields
    // the same name.
    naming.allowSameName = true;
    // A missing save path is passed as an empty string and resolved against the page's path
    // context.
    auto const path = JTPathUtil::absolutePath(option.savePath().value_or(""), naming, context);
    // The folder is checked for write permission before any bytes are written; any failure gives
    // no path.
    if (!path || !JTPathUtil::allowsWritePath(*path, context) || !media::writePhotoFile(*path, *data))
        return std::nullopt;
    return path;
}

void TGGallery::videoItem(std::size_t index, Ref<photos::PHAsset> asset)
{
    auto chain = m_chain;
    auto manager = QNPKImageManager::manager();
    // The manager is shared, so its original flag is set again before every export.
    manager->setIsSelectOriginalPhoto(m_isSelectOriginalPhoto);
    manager->getVideoOutputPathWithAssetSuccessFailure(asset,
        runtime::onMainThread(this,
            [chain, index](TGGallery& self, std::string const& path) { self.postNotification({ index, !path.empty(), path }, chain); }),
        runtime::onMainThread(this, [chain, index, asset](TGGallery& self, std::string const&, Ref<foundation::NSError> error) {
            if (!chain->closed)
                self.videoItemFailed(index, asset, error.get(), chain);
        }));
}

void TGGallery::videoItemFailed(std::size_t index, Ref<photos::PHAsset> asset, foundation::NSError const* error, std::shared_ptr<Chain> const& chain)
{
    // A copy that cannot succeed is dropped at once; only a download may work next time.
    if (!isDownloadFailure(error)) {
        // The item fails, and the chain moves on to the next one.
        postNotification({ index, false, {} }, chain);
        return;
    }
    // Only one waiter is held; it runs after the alert goes, and it checks the chain again because
    // the pick may close while the alert is up. closePick clears it.
    m_retryWaiter = [chain, index, asset](TGGallery& self) {
        if (chain->closed)
            return;
        // A retry restarts the same item's export with the same index, so the chain resumes where
        // it stopped.
        if (self.m_bReturyDownload)
            self.videoItem(index, asset);
        else
            self.postNotification({ index, false, {} }, chain);
    };
    // This object is the delegate: "Cancel" becomes button 0 and "Retry" button 1, the indexes
    // alertViewDidDismissWithButtonIndex reads.
    auto alert = objc::make<UIAlertView>()->initWithTitle(QNLocalizable::userLocalizedStringForKey("download failed"),
        QNLocalizable::userLocalizedStringForKey("File download failed, try to download again?"), Ref<NSObject>(this),
        QNLocalizable::userLocalizedStringForKey("Cancel"), { QNLocalizable::userLocalizedStringForKey("Retry") });
    alert->show();
}

void TGGallery::alertViewDidDismissWithButtonIndex(Ref<UIAlertView>, NSInteger buttonIndex)
{
    VX_CHECK_MAIN_THREAD();
    // Any other index leaves the previous retry choice in place.
    if (buttonIndex == 0)
        m_bReturyDownload = false;
    else if (buttonIndex == 1)
        m_bReturyDownload = true;
    // std::exchange makes the waiter run at most once, and runLater moves it out of the dismissal
    // callback.
    if (auto waiter = std::exchange(m_retryWaiter, nullptr))
        runtime::runLater(this, std::move(waiter));
}

void TGGallery::postNotification(Notice notice, std::shared_ptr<Chain> const& chain)
{
    // A closed chain's items write and answer nothing more.
    if (!chain || chain != m_chain || chain->closed)
        return;
    {
        // m_threadLock guards the result map, which is created on the first notice with the
        // multiple flag read at that moment.
        std::lock_guard lock(m_threadLock);
        if (!m_tempResultMap)
            m_tempResultMap = ResultMap { m_options->multiple(), {} };
        // Failed items and empty paths add nothing; written paths are stored as file URLs.
        if (notice.state && !notice.fileObj.empty())
            m_tempResultMap->files.push_back(fileURL(notice.fileObj));
    }
    // Every index but the last starts the next item; only the last notice answers the page.
    if (notice.index + 1 < m_selectedAssets.size()) {
        startItem(notice.index + 1);
        return;
    }
    m_hasPendingOperation = false;
    // The result is moved out and the map reset, so the next pick starts empty.
    auto result = std::move(*m_tempResultMap);
    m_tempResultMap.reset();
    // One written file is enough for a success. With three items and two written, "files" holds
    // two URLs; with none, the bare kNoFileCode is sent.
    if (!result.files.empty())
        toSucessCallback(callbackId(), Value::Dictionary { { "multiple", result.multiple },
                                           { "files", Value::Array(result.files.begin(), result.files.end()) } });
    else
        answerBareInteger(kNoFileCode);
    // The order is HUD, dismissal, then closePick, which closes this chain.
    if (m_pickerController)
        m_pickerController->hideProgressHUD();
    dismissPicker();
    closePick();
}

// The single-video form.

void TGGallery::imagePickerControllerDidFinishPickingVideo(Ref<QNPKImagePickerController> picker, Ref<UIImage> cover, Ref<NSObject> asset,
    bool isSelectOriginalPhoto)
{
    VX_CHECK_MAIN_THREAD();
    // The same guard as the photo form: a stale picker or a closed pick is ignored.
    if (!picker || picker != m_pickerController || !m_options)
        return;
    auto library = ref_cast<photos::PHAsset>(asset);
    // If the object is neither a PHAsset nor a model wrapping one, library stays null and is
    // passed on as it is.
    if (!library) {
        if (auto model = ref_cast<media::QNPKAssetModel>(asset))
            library = ref_cast<photos::PHAsset>(model->asset());
    }
    m_selectedPhotos = { cover };
    m_selectedAssets = { library };
    m_hasPendingOperation = false;
    // The new chain replaces any earlier one, so postNotification drops that earlier chain's
    // notices.
    auto chain = m_chain = std::make_shared<Chain>();
    // The multiple flag is copied now for the reply.
    auto const multiple = m_options->multiple();
    auto manager = QNPKImageManager::manager();
    manager->setIsSelectOriginalPhoto(isSelectOriginalPhoto);
    // The export uses the 640x480 preset. Unlike the other answers, its path goes to the page as
    // given, without fileURL.
    manager->getVideoOutputPathWithAssetPresetNameSuccessFailure(library, avfoundation::AVAssetExportPreset640x480,
        runtime::onMainThread(this,
            [chain, multiple](TGGallery& self, std::string const& path) {
                if (chain->closed)
                    return;
                if (self.m_pickerController)
                    self.m_pickerController->hideProgressHUD();
                self.dismissPicker();
                // An empty export path is answered with the bare kNoFileCode.
                if (path.empty())
                    self.answerBareInteger(kNoFileCode);
                else
                    self.toSucessCallback(self.callbackId(), Value::Dictionary { { "multiple", multiple }, { "files", Value::Array { path } } });
                self.closePick();
            }),
        runtime::onMainThread(this, [chain](TGGallery& self, std::string const& message, Ref<foundation::NSError> error) {
            // The failure is logged even when the chain has already closed; only the answer is
            // skipped then.
            foundation::SystemLog::write(foundation::SystemLog::Level::error, "gallery",
                QNLocalizable::devLocalizedStringForKey("Video export failed") + ": " + message
                    + ",error:" + (error ? error->localizedDescription() : std::string()));
            if (chain->closed)
                return;
            self.answerError(kVideoExportCode);
            self.dismissPicker();
            self.closePick();
        }));
}

// Crops.

void TGGallery::installCropHandlers()
{
    auto manager = QNPKImageManager::manager();
    // A crop failure after the pick has closed (no options) is ignored; otherwise it answers
    // kNoFileCode and ends the pick.
    manager->setCropFailCallback(runtime::onMainThread(this, [](TGGallery& self, Ref<foundation::NSError>) {
        if (!self.m_options)
            return;
        self.answerError(kNoFileCode);
        self.dismissPicker();
        self.closePick();
    }));
    manager->setCropCancelCallback(runtime::onMainThread(this, [](TGGallery&, Ref<NSObject> editor) {
        // A cancelled crop only pops the editor, without animation, when it sits in a navigation
        // controller; the pick stays open.
        auto screen = ref_cast<UIViewController>(editor);
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->popViewControllerAnimated(false);
    }));
    // The chain of the crop is this pick's: a close before the crop arrives drops it. The crop
    // step's queue gets the option, the folder's context and the chain, never the plugin.
    auto chain = m_chain = std::make_shared<Chain>();
    // Wrapped with onMainThread, so the crop queue can call it and the answer still runs on the
    // main thread.
    auto answer = runtime::onMainThread(this, [chain](TGGallery& self, std::optional<Path> path) {
        if (chain->closed)
            return;
        self.dismissPicker();
        if (path)
            self.toSucessCallback(self.callbackId(), Value::Dictionary { { "files", Value::Array { fileURL(path->string()) } }, { "multiple", true } });
        else
            self.answerError(kNoFileCode);
        self.closePick();
    });
    manager->setCropSuccessCallback([option = m_options, context = pathContext(), chain, answer](Ref<UIImage> image) {
        // A chain closed before the crop arrives writes nothing and answers nothing.
        if (!chain->closed)
            answer(writeCrop(std::move(image), *option, context, *chain));
    });
}

std::optional<Path> TGGallery::writeCrop(Ref<UIImage> image, TGGalleryOption const& option, JTPathContext const& context, Chain const& chain)
{
    char name[40];
    // The name is the current time in whole seconds: at time 12345 it is "12345.jpg".
    std::snprintf(name, sizeof name, "%.0f.jpg", static_cast<double>(std::time(nullptr)));
    JTFileNaming naming;
    naming.filename = name;
    naming.prefix = kPhotoPrefix;
    naming.suffix = kPhotoSuffix;
    // Two crops within a second would otherwise meet under one name.
    naming.allowSameName = false;
    auto const path = JTPathUtil::absolutePath(option.savePath().value_or(""), naming, context);
    if (!path || !JTPathUtil::allowsWritePath(*path, context)
        || !media::writeCrop(std::move(image), option, true, *path, [&chain] { return !chain.closed; }))
        return std::nullopt;
    return path;
}

// The old-system picker.

void TGGallery::imagePickerControllerDidFinishPickingMediaWithInfo(Ref<UIImagePickerController> picker, Ref<foundation::NSDictionary> info)
{
    VX_CHECK_MAIN_THREAD();
    // Only the current platform picker with live options and a non-null info dictionary is
    // handled.
    if (!picker || picker != m_systemPickerController || !m_options || !info)
        return;
    // The HUD is shown only when a key window exists; the reply hides it.
    if (auto window = UIApplication::sharedApplication()->keyWindow())
        m_hud = progressview::ProgressHUD::showHUDAddedTo(window, true);
    auto const type = info->objectForKey(UIImagePickerControllerMediaType);
    // It is a movie only when the media type's description equals kUTTypeMovie; everything else is
    // treated as an image.
    bool const movie = type && type->description() == kUTTypeMovie;
    auto image = ref_cast<UIImage>(info->objectForKey(UIImagePickerControllerOriginalImage));
    auto url = ref_cast<foundation::NSURL>(info->objectForKey(UIImagePickerControllerMediaURL));
    // Everything the background work needs is copied here, so it never touches the plugin.
    auto const savePath = m_options->savePath().value_or("");
    auto const context = pathContext();
    auto chain = m_chain = std::make_shared<Chain>();
    auto work = [chain, movie, image, url, savePath, context] {
        Ref<NSData> data;
        std::optional<Path> path;
        if (movie) {
            // Only a file URL is read; any other URL gives null data and the pick fails. Movies
            // are saved with the "video_" prefix and a "mov" suffix.
            data = url && url->isFileURL() ? NSData::dataWithContentsOfFile(url->path()) : nullptr;
            path = JTPathUtil::absolutePath(savePath, "video_", "mov", context);
        } else {
            // The image is turned upright before PNG encoding; a failed step leaves null data.
            auto upright = runtime::adjustOrientation(image.get());
            data = upright ? upright->pngData() : nullptr;
            path = JTPathUtil::absolutePath(savePath, kPhotoPrefix, kPhotoSuffix, context);
        }
        // Success only for a file that was written.
        bool const saved = data && data->length() > 0 && path && JTPathUtil::allowsWritePath(*path, context) && !chain->closed
            && media::writePhotoFile(*path, *data);
        // A failed write gives no path, so the reply answers kNoFileCode.
        return saved ? path : std::nullopt;
    };
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent, std::move(work), [chain](TGGallery& self, std::optional<Path> path) {
        if (chain->closed)
            return;
        // The HUD pointer is swapped out so the HUD is hidden only once.
        if (auto hud = ref_cast<progressview::ProgressHUD>(std::exchange(self.m_hud, nullptr))) {
            hud->setRemoveFromSuperViewOnHide(true);
            hud->hideAnimated(false);
        }
        self.dismissPicker();
        if (path)
            self.toSucessCallback(self.callbackId(), Value::Dictionary { { "multiple", false }, { "files", Value::Array { fileURL(path->string()) } } });
        else
            self.answerBareInteger(kNoFileCode);
        self.closePick();
    });
}
