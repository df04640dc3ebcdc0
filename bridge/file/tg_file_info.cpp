// File information and document import of the file plugin: getFileInfo:, getAudioInfo:,
// getVideoInfo:, getImageInfo:, chooseFile: and the delegates of the image loader and the
// document picker.

#include "bridge/file/tg_file.h"

#include "bridge/file/tg_file_error.h"
#include "bridge/fileinfo/file_digest.h"
#include "bridge/fileinfo/image_facts.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "bridge/fileinfo/tg_document.h"
#include "platform/uikit/ui_document_picker_view_controller.h"
#include "bridge/file/percent_decoding.h"
#include "runtime/plugin/background_work.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/system_log.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/media/media_module.h"
#include "runtime/net/download_file_name.h"
#include "runtime/net/web_image_load.h"
#include "runtime/paths/jt_path_util.h"
#include "platform/foundation/ascii_text.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"

#include <cerrno>
#include <set>

using foundation::NSFileManager;
using foundation::Value;

namespace {

// Image-info failures answer -1 with a localized text, outside the TGFileErrorCode range.
constexpr std::int64_t kImageErrorCode = -1;
// The English texts of both image errors serve as localization keys.
constexpr char kNoPictureInformation[] = "Failed to read picture information";
constexpr char kDownloadFailed[] = "Failed to download image";

// What the picker offers, in this order.
std::vector<std::string> const& pickableDocumentTypes()
{
    // Built once on first use and kept for the life of the process; the picker receives exactly
    // this list.
    static std::vector<std::string> const types {
        "public.content", "public.text", "public.source-code", "public.image", "public.xml", "public.data",
        "public.audiovisual-content", "com.adobe.pdf", "com.apple.keynote.key", "com.microsoft.word.doc",
        "com.microsoft.excel.xls", "com.microsoft.powerpoint.ppt",
    };
    return types;
}

// How an imported document is named when the save name gives a folder or nothing.
JTFileNaming importNaming()
{
    JTFileNaming naming;
    // These fields serve JTPathUtil::absolutePath when the save name gives only a folder or
    // nothing; each caller sets filename on its own copy.
    naming.folder = JTPathUtil::runtimeDownloadPath();
    naming.prefix = "dowload";
    naming.suffix = "unknow";
    return naming;
}

// The app's "imageBodyLimit" setting: the most bytes one web image may bring, like XHR's bound.
std::int64_t imageBodyLimitOf(TMBCoreApp const* app)
{
    // A missing app, or a setting that is not a positive integer, takes
    // JTNetRequest::kDefaultMaxBodyLength; e.g. 0 or "5MB" both fall back.
    auto const& limit = app ? app->manifest().settings["imageBodyLimit"] : Value();
    return limit.isInt() && limit.asInt() > 0 ? limit.asInt() : JTNetRequest::kDefaultMaxBodyLength;
}

// The picked name: the last "/"-part of the URL's text, unescaped, made safe.
std::string suggestedFileName(std::string const& url)
{
    auto part = url.substr(url.rfind('/') + 1);
    // If percent decoding fails, the raw part is used, so a malformed escape still yields a name.
    return safeDownloadFileName(TGPercentDecode(part).value_or(part));
}

}

// Answers {digest, size}. The script path is mapped and resolved through links, the size comes
// from its attributes right away, and the digest is computed on a concurrent background runner
// before the callback.
void TGFile::getFileInfo(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto callbackId = args.callbackId();
    auto const options = args.options(1);
    auto h5Path = options.text("filePath").value_or("");
    auto algorithm = TGDigestAlgorithmNamed(options.text("digestAlgorithm").value_or(""));
    auto path = scriptPathToSystemPath(h5Path);
    std::error_code resolveError;
    auto file = path ? std::filesystem::canonical(*path, resolveError) : std::filesystem::path();
    // A path that maps nothing or fails to resolve is reported as an ENOENT attributes error
    // naming the mapped path, or else the script path.
    auto attributes = path && !resolveError
        ? NSFileManager::defaultManager().attributesOfItemAtPath(file)
        : foundation::ErrorOr<foundation::FileAttributes>(
              foundation::fileError(ENOENT, foundation::FileOperation::attributes, path.value_or(h5Path)));
    if (!attributes)
        return toErrorCallback(callbackId, foundation::NSError::create(attributes.error()).get());
    // The whole file is hashed off the calling thread; the size was captured before the work
    // started.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [file, algorithm] { return TGFileDigestHex(file, algorithm); },
        [callbackId, size = attributes->size](TGFile& self, foundation::ErrorOr<std::string> digest) {
            // A digest failure is passed on as an NSError built from its error.
            if (!digest)
                return self.toErrorCallback(callbackId, foundation::NSError::create(digest.error()).get());
            self.toSucessCallback(callbackId, Value::Dictionary { { "digest", *digest }, { "size", size } });
        });
}

void TGFile::getAudioInfo(Ref<TGMethod> method)
{
    getMediaInfo(method);
}

void TGFile::getVideoInfo(Ref<TGMethod> method)
{
    getMediaInfo(method);
}

// Shared by getAudioInfo and getVideoInfo; only the "filePath" option of argument 1 is read.
void TGFile::getMediaInfo(Ref<TGMethod> const& method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto callbackId = args.callbackId();
    auto h5Path = args.options(1).text("filePath").value_or("");
    // A path that maps nothing opens as the empty path, which fails like a missing file.
    auto path = scriptPathToSystemPath(h5Path).value_or("");
    // The reader lives in the media module, which the first call into it loads.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [path] { return runtime::media_module::factsOfMediaAtPath(path); },
        [callbackId](TGFile& self, std::optional<runtime::media_module::MediaFacts> facts) {
            // An empty optional means the module gave no answer and is reported with no error
            // object. A present but failed result carries its own code and message.
            if (!facts)
                return self.toErrorCallback(callbackId, nullptr);
            if (!*facts)
                return self.toErrorCallback(callbackId, facts->error().code, facts->error().message);
            self.toSucessCallback(callbackId, facts->value());
        });
}

void TGFile::getImageInfo(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto callbackId = args.callbackId();
    auto source = args.text(1).value_or("");
    // Anything not starting with "http" (so "https" goes the web way too) is read as a local
    // script path.
    if (!source.starts_with("http")) {
        auto path = scriptPathToSystemPath(source);
        // A path that maps nothing and a read error both become empty bytes, so a missing file and
        // an undecodable one answer alike.
        auto bytes = path ? NSFileManager::defaultManager().contentsOfFileAtPath(*path)
                          : foundation::ErrorOr<Value::Bytes>(Value::Bytes {});
        return answerImageInfo(callbackId, bytes ? *bytes : Value::Bytes {}, path.value_or(""));
    }
    auto saveText = args.text(2).value_or("");
    // An empty save argument means the image is only inspected, never stored.
    auto savePath = saveText.empty() ? std::nullopt : scriptPathToSystemPath(saveText);
    // Nothing is fetched for a save path the page may not write ("_www" above all).
    if (savePath && !JTPathUtil::allowsWritePath(*savePath, m_roots.pathContext())) {
        foundation::SystemLog::write(foundation::SystemLog::Level::notice, "file", "getImageInfo: may not write " + *savePath);
        return toErrorCallback(callbackId, kImageErrorCode, QNLocalizable::devLocalizedStringForKey(kDownloadFailed));
    }
    // A folder stays a folder for the loader, which then names the file.
    if (savePath && saveText.ends_with('/'))
        *savePath += "/";
    // The callback id travels in userInfo because imageLoaded and imageloadError get only that to
    // find their call again.
    auto userInfo = foundation::NSDictionary::create({ { "cbId", foundation::box(callbackId) } });
    // A false return means the load never started, so the error is sent here.
    if (!runtime::net::loadWebImage(source, savePath, Ref<NSObject>(this), userInfo, imageBodyLimitOf(appContext().get())))
        toErrorCallback(callbackId, kImageErrorCode, QNLocalizable::devLocalizedStringForKey(kDownloadFailed));
}

// Delegate of the web image loader. Only an NSData image yields bytes; anything else ends in the
// picture-information error. The long argument is ignored.
void TGFile::imageLoaded(Ref<NSObject> image, std::string imagePath, long, Ref<foundation::NSDictionary> userInfo)
{
    // A missing userInfo unboxes to an empty callback id.
    auto callbackId = foundation::unbox(userInfo ? userInfo->objectForKey("cbId") : nullptr).asString();
    auto const* data = dynamic_cast<foundation::NSData const*>(image.get());
    answerImageInfo(callbackId, data ? data->bytes() : Value::Bytes {}, imagePath);
}

void TGFile::imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> userInfo)
{
    if (error)
        foundation::SystemLog::write(foundation::SystemLog::Level::notice, "file", "getImageInfo: " + error->error().description());
    auto callbackId = foundation::unbox(userInfo ? userInfo->objectForKey("cbId") : nullptr).asString();
    toErrorCallback(callbackId, kImageErrorCode, QNLocalizable::devLocalizedStringForKey(kDownloadFailed));
}

void TGFile::answerImageInfo(std::string const& callbackId, Value::Bytes const& image, std::string const& imagePath)
{
    // Width, height, orientation and format all come from the bytes, so imagePath only fills the
    // answer's "path".
    auto facts = TGImageFactsOf(image);
    if (!facts)
        return toErrorCallback(callbackId, kImageErrorCode, QNLocalizable::devLocalizedStringForKey(kNoPictureInformation));
    auto url = imagePath.empty() ? nullptr : foundation::NSURL::fileURLWithPath(imagePath);
    toSucessCallback(callbackId, Value::Dictionary {
        { "path", url ? url->absoluteString() : std::string() },
        { "width", facts->width },
        { "height", facts->height },
        { "orientation", imageOrientationToString(facts->orientation) },
        { "type", foundation::asciiLowercased(qn_imageFormatStr(facts->format)) },
    }, false);
}

// Starts an import. The answer arrives later through the picker delegate methods, which read
// m_chooseFileCBID and m_chooseFileSaveFileName set here.
void TGFile::chooseFile(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    // Stored before any check so that every later answer, error or success, goes to this call; a
    // later chooseFile replaces it.
    m_chooseFileCBID = args.callbackId();
    if (!TGDocument::iCloudEnable())
        return toErrorCallback(m_chooseFileCBID, TGFileErrorNotAuthorized);
    auto const options = args.options(1);
    bool const multiple = options.boolean("multiple", false);
    // Without a filename option, the save name kept by the last accepted call is reused.
    auto saveName = options.text(g_tmb_string_filename).value_or(m_chooseFileSaveFileName);
    // Refused before anything is picked, and not kept for later calls: a save name inside the
    // roots where the page may not write ("_www"). One outside them maps nothing, and each
    // picked document then fails.
    auto naming = importNaming();
    // The placeholder filename only gives absolutePath a file to resolve for the write check; each
    // picked document later gets its own name.
    naming.filename = "document";
    auto target = JTPathUtil::absolutePath(saveName, naming, m_roots.pathContext());
    if (target && !JTPathUtil::allowsWritePath(*target, m_roots.pathContext()))
        return toErrorCallback(m_chooseFileCBID, TGFileErrorNoModification);
    // Kept only once the write check has passed.
    m_chooseFileSaveFileName = std::move(saveName);
    auto picker = UIDocumentPickerViewController::create(pickableDocumentTypes(), uikit::UIDocumentPickerModeImport);
    picker->setAllowsMultipleSelection(multiple);
    picker->setDelegate(Ref<NSObject>(this));
    // Held until a delegate method clears it.
    m_documentPicker = picker;
    presentViewController(picker, true, nullptr);
}

void TGFile::documentPickerWasCancelled(Ref<UIDocumentPickerViewController>)
{
    m_documentPicker = nullptr;
    // Cancelling answers 3 through the stored callback id.
    errorToChooseFile(TGFileErrorCancel);
}

void TGFile::documentPickerDidPickDocumentAtURL(Ref<UIDocumentPickerViewController>, Ref<foundation::NSURL> url)
{
    m_documentPicker = nullptr;
    // A call without a URL passes an empty list, which downloadDocuments answers with 10.
    downloadDocuments(url ? std::vector<std::string> { url->absoluteString() } : std::vector<std::string> {});
}

void TGFile::documentPickerDidPickDocumentsAtURLs(Ref<UIDocumentPickerViewController>, Ref<foundation::NSArray> urls)
{
    m_documentPicker = nullptr;
    std::vector<std::string> texts;
    // Items that are not NSURLs are skipped and do not count toward the expected total.
    for (auto const& item : urls ? urls->items() : std::vector<Ref<NSObject>> {}) {
        if (auto const* url = dynamic_cast<foundation::NSURL const*>(item.get()))
            texts.push_back(url->absoluteString());
    }
    downloadDocuments(std::move(texts));
}

void TGFile::errorToChooseFile(std::int64_t code)
{
    // With no stored callback id, nothing is sent.
    if (!m_chooseFileCBID.empty())
        toErrorCallback(m_chooseFileCBID, code);
}

// Each URL is fetched and stored one after another on a background runner, and the outcome is
// reported back on the callback. An empty list answers 10 at once.
void TGFile::downloadDocuments(std::vector<std::string> fileURLs)
{
    if (fileURLs.empty())
        return errorToChooseFile(TGFileErrorQuotaExceeded);
    auto naming = importNaming();
    struct Imported {
        Value::Array paths;
        std::size_t failures { 0 };
    };
    auto const expected = fileURLs.size();
    // The save name and path context are copied in, so the background work never reads members.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent, [fileURLs = std::move(fileURLs), naming,
        saveName = m_chooseFileSaveFileName, context = m_roots.pathContext()]() mutable {
        Value::Array paths;
        std::set<std::string> taken;
        std::size_t failures = 0;
        for (auto const& text : fileURLs) {
            bool stored = false;
            // stored is read right after this call, so only a completion that runs before it
            // returns counts as a store.
            TGDocument::downloadWithDocumentURL(foundation::NSURL::URLWithString(text), [&](Ref<foundation::NSData> data) {
                if (!data)
                    return;
                naming.filename = suggestedFileName(text);
                // Reset for each document, since an earlier collision may have cleared it.
                naming.allowSameName = true;
                auto path = JTPathUtil::absolutePath(saveName, naming, context);
                // Two documents of one pick never share a file.
                if (path && taken.contains(path->string())) {
                    naming.allowSameName = false;
                    path = JTPathUtil::absolutePath(saveName, naming, context);
                }
                auto& files = NSFileManager::defaultManager();
                // Every step must hold: a mapped path, write permission, its folder made, then an
                // atomic write. Missing any of them counts the document as one failure.
                stored = path && JTPathUtil::allowsWritePath(*path, context) && JTPathUtil::ensureDirExist(path->parent_path())
                    && files.writeFileAtomically(*path, data->bytes());
                if (stored) {
                    taken.insert(path->string());
                    paths.push_back(path->string());
                }
            });
            if (!stored)
                ++failures;
        }
        return Imported { std::move(paths), failures };
    }, [expected](TGFile& self, Imported imported) {
        // Each failed document sends a separate 10 to the same callback id.
        for (std::size_t i = 0; i < imported.failures; ++i)
            self.errorToChooseFile(TGFileErrorQuotaExceeded);
        // The file list is sent only when every URL was stored; e.g. with 3 picked and 1 failing,
        // one error is sent and no list.
        if (imported.paths.size() == expected && !self.m_chooseFileCBID.empty())
            self.toSucessCallback(self.m_chooseFileCBID, Value::Dictionary { { "files", imported.paths } });
    });
}
