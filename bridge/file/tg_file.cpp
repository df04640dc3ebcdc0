/*
 * Sets up the TGFile plugin: binds script actions and delegate selectors to members, keeps the
 * file roots current, maps error codes to text, and resolves roots and paths. Actions parse their
 * arguments with CallArguments and return without answering when no arguments array was passed.
 * Otherwise they answer the callback with an entry record or an error code. m_roots is read from
 * the app context at initialisation and again after an upgrade, and every path check and entry
 * record in these actions goes through it.
 */
#include "bridge/file/tg_file.h"

#include "bridge/file/percent_decoding.h"
#include "bridge/file/tg_file_entry.h"
#include "bridge/file/tg_file_error.h"
#include "platform/uikit/ui_document_picker_view_controller.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/foundation/ns_url.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/net/web_image_load.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TGFile)

using foundation::Value;

// Script actions are registered through TMBScriptActions::action. getErrorMeassge: and the
// image-loader and document-picker callbacks are plain methods. The class also declares both
// delegate protocols.
void TGFile::defineMethods(objc::ClassBuilder<TGFile>& b)
{
    b.method("getErrorMeassge:", &TGFile::getErrorMeassge);
    TMBScriptActions::action(b, "requestFileSystem:", &TGFile::requestFileSystem);
    TMBScriptActions::action(b, "resolveLocalFileSystemURL:", &TGFile::resolveLocalFileSystemURL);
    TMBScriptActions::action(b, "getFile:", &TGFile::getFile);
    TMBScriptActions::action(b, "getDirectory:", &TGFile::getDirectory);
    TMBScriptActions::action(b, "getParent:", &TGFile::getParent);
    TMBScriptActions::action(b, "getMetadata:", &TGFile::getMetadata);
    TMBScriptActions::action(b, "getFileMetadata:", &TGFile::getFileMetadata);
    TMBScriptActions::action(b, "moveTo:", &TGFile::moveTo);
    TMBScriptActions::action(b, "copyTo:", &TGFile::copyTo);
    TMBScriptActions::action(b, "remove:", &TGFile::remove);
    TMBScriptActions::action(b, "removeRecursively:", &TGFile::removeRecursively);
    TMBScriptActions::action(b, "readEntries:", &TGFile::readEntries);
    TMBScriptActions::action(b, "readAsText:", &TGFile::readAsText);
    TMBScriptActions::action(b, "readAsDataURL:", &TGFile::readAsDataURL);
    TMBScriptActions::action(b, "readAsBase64:", &TGFile::readAsBase64);
    TMBScriptActions::action(b, "write:", &TGFile::write);
    TMBScriptActions::action(b, "writeAsBinary:", &TGFile::writeAsBinary);
    TMBScriptActions::action(b, "truncate:", &TGFile::truncate);
    TMBScriptActions::action(b, "convertLocalFileSystemURL:", &TGFile::convertLocalFileSystemURL);
    TMBScriptActions::action(b, "convertAbsoluteFileSystem:", &TGFile::convertAbsoluteFileSystem);
    TMBScriptActions::action(b, "getFileInfo:", &TGFile::getFileInfo);
    TMBScriptActions::action(b, "getAudioInfo:", &TGFile::getAudioInfo);
    TMBScriptActions::action(b, "getVideoInfo:", &TGFile::getVideoInfo);
    TMBScriptActions::action(b, "getImageInfo:", &TGFile::getImageInfo);
    TMBScriptActions::action(b, "chooseFile:", &TGFile::chooseFile);
    b.method("imageLoaded:imagePath:type:userInfo:", &TGFile::imageLoaded);
    b.method("imageloadError:userInfo:", &TGFile::imageloadError);
    b.method("documentPicker:didPickDocumentAtURL:", &TGFile::documentPickerDidPickDocumentAtURL);
    b.method("documentPicker:didPickDocumentsAtURLs:", &TGFile::documentPickerDidPickDocumentsAtURLs);
    b.method("documentPickerWasCancelled:", &TGFile::documentPickerWasCancelled);
    b.conformsTo(H5CoreImageLoaderDelegateProtocol());
    b.conformsTo(uikit::UIDocumentPickerDelegateProtocol());
}

TGFile::TGFile() = default;

TGFile::~TGFile() = default;

Ref<NSObject> TGFile::initWithWebView(Ref<TMBCoreAppFrame> frame, Ref<TMBCoreApp> app)
{
    auto self = TGPlugin::initWithWebView(std::move(frame), std::move(app));
    // Read after the base initialiser has run, from the app context that initialiser was given.
    m_roots = TGFileRoots::fromApp(appContext());
    return self;
}

void TGFile::onAppUpgradesNoClose()
{
    TGPlugin::onAppUpgradesNoClose();
    // Re-read so that later checks use the upgraded app's roots.
    m_roots = TGFileRoots::fromApp(appContext());
}

std::string TGFile::errorMsgWithCode(std::int64_t code)
{
    // Codes from TGFileErrorNotFound through TGFileErrorDirectoryNotEmpty use the plugin's own
    // localized texts; every other code falls to the base plugin.
    if (code >= TGFileErrorNotFound && code <= TGFileErrorDirectoryNotEmpty)
        return getErrorMeassge(code);
    return TGPlugin::errorMsgWithCode(code);
}

std::string TGFile::getErrorMeassge(std::int64_t code)
{
    return TGFileLocalizedErrorText(code);
}

std::optional<std::string> TGFile::scriptPathToSystemPath(std::string const& h5Path) const
{
    // The calling frame's base URL lets relative script paths resolve against the page; without a
    // frame the base is empty.
    auto frame = JSFrameContext();
    auto path = JTPathUtil::h5Path2SysPath(h5Path, frame ? frame->baseURL() : std::string(), m_roots.pathContext());
    return path ? std::optional(path->string()) : std::nullopt;
}

std::optional<std::string> TGFile::allowedPath(std::string const& callbackId, runtime::CallArguments const& parameters,
    std::size_t index, Access access)
{
    // A missing or non-string parameter answers not found.
    auto text = parameters.string(index);
    if (!text) {
        toErrorCallback(callbackId, TGFileErrorNotFound);
        return std::nullopt;
    }
    // The path is standardized before the check, so the path checked and the path returned have
    // the same form.
    auto path = TGFileRoots::standardized(*text);
    // Read access is checked with allowRead and write access with allowWrite; the refusal code
    // depends on which access was asked.
    bool const allowed = access == Access::read ? m_roots.allowRead(path) : m_roots.allowWrite(path);
    if (!allowed) {
        toErrorCallback(callbackId, access == Access::read ? TGFileErrorNotReadable : TGFileErrorNoModification);
        return std::nullopt;
    }
    return path;
}

void TGFile::requestFileSystem(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    // The first parameter picks the root by number, or 1 when it is absent or not an integer. An
    // unknown number, or a root without a path, answers a syntax error.
    auto const root = TGFileRoots::rootNumbered(parameters.strictInteger(0).value_or(1));
    if (!root || m_roots.path(*root).empty())
        return toErrorCallback(callbackId, TGFileErrorSyntax);
    toSucessCallback(callbackId, Value::Dictionary {
        { "name", TGFileRoots::name(*root) },
        { "root", TGFileEntry(m_roots.path(*root), TGFileEntryKind::directory, m_roots.pathContext()) },
    });
}

void TGFile::resolveLocalFileSystemURL(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto url = parameters.string(0);
    if (!url)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    if (url->empty())
        return toErrorCallback(callbackId, TGFileErrorEncoding);
    std::optional<std::string> path;
    if (url->starts_with("_")) {
        if (auto mapped = JTPathUtil::absolutePath(*url, m_roots.pathContext()))
            path = mapped->string();
    } else if (url->starts_with("file://")) {
        path = url->substr(7);
    } else {
        auto decoded = TGPercentDecode(*url).value_or(*url);
        auto parsed = foundation::NSURL::URLWithString(qn_URLEncode(decoded));
        // A parsed path shorter than two characters, such as "/", counts as no path.
        if (parsed && parsed->path().size() >= 2)
            path = qn_URLEncode(parsed->path());
    }
    if (!path || path->empty())
        return toErrorCallback(callbackId, TGFileErrorEncoding);
    auto target = TGFileRoots::standardized(*path);
    // Only paths inside one of the roots resolve; the answer carries that root's number, name and
    // root entry.
    auto const root = m_roots.rootHolding(target);
    if (!root)
        return toErrorCallback(callbackId, TGFileErrorNotReadable);
    if (!foundation::NSFileManager::defaultManager().fileExistsAtPath(target))
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    // The entry kind comes from what is on disk, so a directory answers as a directory entry.
    auto entry = TGFileEntry(target, TGFileEntryKindOnDisk(target), m_roots.pathContext());
    entry.set("type", TGFileRoots::number(*root));
    entry.set("fsName", TGFileRoots::name(*root));
    entry.set("fsRoot", TGFileEntry(m_roots.path(*root), TGFileEntryKind::directory, m_roots.pathContext()));
    toSucessCallback(callbackId, entry);
}

Ref<foundation::NSData> TGFile::convertLocalFileSystemURL(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    // Without arguments the synchronous conversions answer the empty string; a path that cannot be
    // converted answers null.
    if (!args.passed())
        return resultWithString("");
    auto const text = args.string(0);
    auto path = text ? scriptPathToSystemPath(*text) : std::nullopt;
    return path ? resultWithString(*path) : resultWithNull();
}

Ref<foundation::NSData> TGFile::convertAbsoluteFileSystem(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return resultWithString("");
    auto const text = args.string(0);
    // The reverse direction: a system path becomes the script path seen through the roots.
    auto h5Path = text ? JTPathUtil::sysPath2H5path(*text, m_roots.pathContext()) : std::nullopt;
    return h5Path ? resultWithString(*h5Path) : resultWithNull();
}
