/*
 * Fetches videos from the photo library and exports them to a file under the picker's save path,
 * either copied or compressed. getVideoOutputPathWithAssetPresetNameSuccessFailure asks the
 * library for the movie. A composition is first rendered into a temporary MP4 by
 * convertAVCompositionToAvasset, while a file-backed movie goes straight to exportVideoNamed.
 * exportVideoNamed picks the output name and path, then compresses or copies. The filename and
 * path context are shared state guarded by m_mutex, and qnExportAssetVideoSuccessFailure names its
 * output after the filename the latest library callback stored.
 */
#include "media/capture/common/qnpk_image_manager.h"

#include "media/capture/common/picked_video_names.h"
#include "platform/avfoundation/av_asset_export_session.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/photos/photo_library_store.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/media/qn_video_info_model.h"
#include "runtime/paths/jt_path_util.h"

#include <cstdint>
#include <filesystem>
#include <random>

namespace media {

namespace {

using avfoundation::AVAssetExportSession;
using avfoundation::AVComposition;
using avfoundation::AVURLAsset;
using foundation::NSDictionary;
using foundation::NSError;

constexpr char kExportFailed[] = "Video export failed";
constexpr char kCompressionFailed[] = "Video compressd failed";

// Every video request built here may download from the network. Progress, when asked for, is
// forwarded on the main queue.
Ref<photos::PHVideoRequestOptions> videoOptions(QNPKImageManager::ProgressHandler progress)
{
    auto options = objc::make<photos::PHVideoRequestOptions>();
    options->setNetworkAccessAllowed(true);
    if (progress) {
        options->setProgressHandler([progress](double value, Ref<NSError> error, Ref<NSDictionary> info) {
            dispatch::mainQueue().async([=] { progress(value, error, info); });
        });
    }
    return options;
}

// "%ldvideo.mp4" with a 32-bit random number, in the temporary folder.
std::filesystem::path slowMotionFile()
{
    // Each thread seeds its own generator once, so concurrent callers need no lock.
    static thread_local std::mt19937 generator { std::random_device {}() };
    auto const number = static_cast<long>(std::uniform_int_distribution<std::uint32_t>()(generator));
    // For example, a draw of 12345 gives 12345video.mp4 in the current sandbox's temporary folder.
    return foundation::Sandbox::current()->tmp() / (std::to_string(number) + "video.mp4");
}

void exportFailed(QNPKImageManager::ExportFailure const& failure, Ref<NSError> error)
{
    // The message is always the localized export-failed text. The error carries the details and
    // may be null.
    if (failure)
        failure(QNLocalizable::devLocalizedStringForKey(kExportFailed), std::move(error));
}

}

Ref<NSError> QNPKImageManager::unusableVideoError()
{
    // Built fresh on each call, in the gallery domain with code -100, with the reason repeated in
    // its user info.
    return NSError::create({ "gallery", -100, "unknown format" }, foundation::Value::dictionary({ { "reason", "unknown format" } }));
}

void QNPKImageManager::getVideoWithAssetCompletion(Ref<photos::PHAsset> asset, PlayerItemCompletion completion)
{
    getVideoWithAssetProgressHandlerCompletion(std::move(asset), nullptr, std::move(completion));
}

void QNPKImageManager::getVideoWithAssetProgressHandlerCompletion(Ref<photos::PHAsset> asset, ProgressHandler progressHandler,
    PlayerItemCompletion completion)
{
    // The completion gets whatever the library returns, a null item included, with no check of the
    // info.
    photos::PHImageManager::defaultManager()->requestPlayerItemForVideo(std::move(asset), videoOptions(std::move(progressHandler)),
        [completion](Ref<avfoundation::AVPlayerItem> item, Ref<NSDictionary> info) {
            if (completion)
                completion(item, info);
        });
}

void QNPKImageManager::getVideoOutputPathWithAssetSuccessFailure(Ref<photos::PHAsset> asset, ExportSuccess success, ExportFailure failure)
{
    getVideoOutputPathWithAssetPresetNameSuccessFailure(std::move(asset), avfoundation::AVAssetExportPreset960x540, std::move(success),
        std::move(failure));
}

void QNPKImageManager::getVideoOutputPathWithAssetPresetNameSuccessFailure(Ref<photos::PHAsset> asset, std::string const&,
    ExportSuccess success, ExportFailure failure)
{
    // A request without an asset would never answer.
    if (!asset) {
        exportFailed(failure, unusableVideoError());
        return;
    }
    auto options = videoOptions(nullptr);
    options->setVersion(photos::PHVideoRequestOptionsVersionCurrent);
    // High-quality delivery of the current version asks for the edited movie in its best form.
    options->setDeliveryMode(photos::PHVideoRequestOptionsDeliveryModeHighQualityFormat);
    options->setProgressHandler([](double, Ref<NSError>, Ref<NSDictionary>) { });
    auto const libraryFilename = asset->record().filename;
    // A strong reference keeps the manager alive until the library and the export answer, unlike
    // the weakly held image requests.
    Ref<QNPKImageManager> self(this);
    photos::PHImageManager::defaultManager()->requestAVAssetForVideo(asset, options,
        [self, libraryFilename, success, failure](Ref<avfoundation::AVAsset> movie, Ref<NSObject>, Ref<NSDictionary> info) {
            // The library's filename is stored before either export path, so later
            // qnExportAssetVideoSuccessFailure calls are named after it.
            self->setFilename(libraryFilename);
            // A composition has no single source file to copy, and exportVideoNamed needs a file
            // URL, so the composition is rendered to a temporary MP4 first.
            if (auto composition = objc::ref_cast<AVComposition>(movie)) {
                self->convertAVCompositionToAvasset(composition, [self, libraryFilename, success, failure](Ref<AVURLAsset> rendered) {
                    if (!rendered) {
                        exportFailed(failure, unusableVideoError());
                        return;
                    }
                    // The rendering is only the way to the export's file.
                    auto const temporary = rendered->URL()->path();
                    // Removes the temporary rendering after the export reports, on success or
                    // failure, ignoring any removal error.
                    auto removing = [temporary] {
                        std::error_code ignored;
                        std::filesystem::remove(temporary, ignored);
                    };
                    self->exportVideoNamed(rendered, libraryFilename,
                        [success, removing](std::string const& path) {
                            if (success)
                                success(path);
                            removing();
                        },
                        [failure, removing](std::string const& message, Ref<NSError> error) {
                            if (failure)
                                failure(message, error);
                            removing();
                        });
                });
                return;
            }
            if (auto file = objc::ref_cast<AVURLAsset>(movie)) {
                self->exportVideoNamed(file, libraryFilename, success, failure);
                return;
            }
            // A cloud copy that could not be fetched says so: unlike a file that is no movie, a
            // later try may fetch it.
            auto error = info ? objc::ref_cast<NSError>(info->objectForKey(photos::PHImageErrorKey)) : nullptr;
            // Only a photos-domain network error is passed on as is. Any other missing movie
            // reports the unusable-video error.
            bool const download = error && error->domain() == photos::kPHPhotosErrorDomain && error->code() == photos::PHPhotosErrorNetworkError;
            exportFailed(failure, download ? error : unusableVideoError());
        });
}

void QNPKImageManager::convertAVCompositionToAvasset(Ref<AVComposition> composition, std::function<void(Ref<AVURLAsset>)> completion)
{
    // Renders at the highest-quality preset into MPEG-4. The completion always runs on the main
    // queue, with null when no session could be made or the export did not complete.
    auto exporter = AVAssetExportSession::exportSessionWithAssetPresetName(composition, avfoundation::AVAssetExportPresetHighestQuality);
    if (!exporter) {
        dispatch::mainQueue().async([completion] {
            if (completion)
                completion(nullptr);
        });
        return;
    }
    auto const file = slowMotionFile();
    std::error_code ignored;
    // A failure to create the temporary folder surfaces only as a failed export.
    std::filesystem::create_directories(file.parent_path(), ignored);
    auto const output = foundation::NSURL::fileURLWithPath(file.string());
    exporter->setOutputURL(output);
    exporter->setOutputFileType(avfoundation::AVFileTypeMPEG4);
    exporter->setShouldOptimizeForNetworkUse(true);
    // The handler holds the session weakly. If the session is gone by then, the result counts as
    // not completed.
    Weak<AVAssetExportSession> weakExporter(exporter.get());
    exporter->exportAsynchronouslyWithCompletionHandler([weakExporter, output, completion] {
        auto exporter = weakExporter.lock();
        bool const completed = exporter && exporter->status() == avfoundation::AVAssetExportSessionStatusCompleted;
        dispatch::mainQueue().async([completed, output, completion] {
            if (completion)
                completion(completed ? AVURLAsset::URLAssetWithURLOptions(output, nullptr) : nullptr);
        });
    });
}

void QNPKImageManager::qnExportAssetVideoSuccessFailure(Ref<AVURLAsset> asset, ExportSuccess success, ExportFailure failure)
{
    // Uses the filename stored by the most recent video request's library callback.
    exportVideoNamed(std::move(asset), filename(), std::move(success), std::move(failure));
}

void QNPKImageManager::exportVideoNamed(Ref<AVURLAsset> asset, std::string const& libraryFilename, ExportSuccess success,
    ExportFailure failure)
{
    auto const option = this->option();
    // Compression is off when there is no option object.
    bool const compress = option && option->videoCompress();
    JTFileNaming naming;
    naming.filename = pickedVideoFilename(libraryFilename, compress);
    // A missing save path becomes an empty string, which is resolved by JTPathUtil against the
    // path context.
    auto const output = JTPathUtil::absolutePath(option && option->savePath() ? *option->savePath() : std::string(), naming, pathContext());
    // Only a file URL gives a source path. Any other asset fails below.
    auto const source = asset && asset->URL() && asset->URL()->isFileURL() ? std::optional(asset->URL()->path()) : std::nullopt;
    bool const writable = output && JTPathUtil::allowsWritePath(*output, pathContext());
    // An unwritable or unresolved output reports a no-permission error. A missing source or a
    // folder that could not be made reports a null error.
    if (!writable || !source || !JTPathUtil::ensureDirExist(output->parent_path())) {
        auto const error = writable ? nullptr
                                    : NSError::create({ foundation::NSCocoaErrorDomain, foundation::NSFileWriteNoPermissionError, "the save path names no file to write" });
        exportFailed(failure, error);
        return;
    }
    if (compress) {
        // Compression reports through a dictionary whose tempFilePath entry is the success path.
        // Without that entry, the failure gets the unlocalized compression text and no error.
        QNVideoInfoModel::compressVideoWithVideoUrl(*source, output->string(), [success, failure](foundation::Value::Dictionary answer) {
            auto const* path = answer.find("tempFilePath");
            if (!path) {
                if (failure)
                    failure(kCompressionFailed, nullptr);
                return;
            }
            if (success)
                success(path->isString() ? path->asString() : std::string());
        });
        return;
    }
    // A failed copy carries an error, which is turned into an NSError for the failure callback.
    auto copied = foundation::NSFileManager::defaultManager().copyItemAtPath(*source, *output);
    if (!copied) {
        exportFailed(failure, NSError::create(std::move(copied).error()));
        return;
    }
    // Compressed exports report a plain path, while copies report a file URL string.
    if (success)
        success(foundation::NSURL::fileURLWithPath(output->string())->absoluteString());
}

std::string QNPKImageManager::filename() const
{
    // The filename and path context share m_mutex, since library callbacks may set them from other
    // threads.
    std::lock_guard guard(m_mutex);
    return m_filename;
}

void QNPKImageManager::setFilename(std::string filename)
{
    std::lock_guard guard(m_mutex);
    m_filename = std::move(filename);
}

JTPathContext QNPKImageManager::pathContext() const
{
    std::lock_guard guard(m_mutex);
    return m_pathContext;
}

void QNPKImageManager::setPathContext(JTPathContext context)
{
    std::lock_guard guard(m_mutex);
    m_pathContext = std::move(context);
}

}
