#pragma once

// The file namespace of the script API: a file system of four roots (tg_file_roots.h) whose
// entries are named by their system paths, and file information and document import.
//
// Asynchronous actions take [callbackId, [parameters...]] and answer the callback once, with an
// entry record (tg_file_entry.h), a value, or an error {code 1..13, message} (tg_file_error.h).
// Information actions take [callbackId, options] and script paths. The two synchronous
// conversions take [value]. An action called without an arguments array answers nothing (the
// synchronous ones the empty string).
//
// Script paths and system paths stay inside their roots: every path is checked by whole
// components after normalisation, with links resolved, before anything is read or changed.
// getImageInfo: and chooseFile: refuse a save path inside the roots that the page may not write
// ("_www") before anything is fetched or picked (-1 "Failed to download image", and 6).
//
// Setting: the app manifest's "imageBodyLimit", a positive integer, bounds a web image of
// getImageInfo: in bytes (by default as XHR bodies are bounded); a longer one answers -1.
//
// Threading: actions, hooks and delegate calls arrive on the main thread and every answer is
// sent from it. Folder sizes, media facts and document import run on global queues, digests on
// the runtime's concurrent runner; they hold the plugin until they have answered.
// Lifetime: made by the runtime per frame (initWithWebView:withAppContxt:); the roots are read
// then and again on onAppUpgradesNoClose.

#include "bridge/file/tg_file_roots.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <cstdint>
#include <optional>
#include <string>

namespace foundation {
class NSURL;
}
namespace runtime {
class CallArguments;
}
namespace uikit {
class UIDocumentPickerViewController;
}
using uikit::UIDocumentPickerViewController;

class TGFile : public TGPlugin {
    OBJC_CLASS(TGFile, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGFile>&);

    TGFile();
    ~TGFile() override;

    Ref<NSObject> initWithWebView(Ref<TMBCoreAppFrame> frame, Ref<TMBCoreApp> app) override;
    void onAppUpgradesNoClose() override;
    // Codes 1 to 13 are the plugin's; the rest are the runtime's.
    std::string errorMsgWithCode(std::int64_t code) override;
    // "getErrorMeassge:": the localized text of a code, "Unknown Error" outside 1 to 13.
    std::string getErrorMeassge(std::int64_t code);

    std::string const& privateWWW() const { return m_roots.path(JTScriptRoot::www); }
    std::string const& privateDocuments() const { return m_roots.path(JTScriptRoot::doc); }
    std::string const& publicDocuments() const { return m_roots.path(JTScriptRoot::documents); }
    std::string const& publicDownloads() const { return m_roots.path(JTScriptRoot::downloads); }
    std::string const& chooseFileCBID() const { return m_chooseFileCBID; }
    std::string const& chooseFileSaveFileName() const { return m_chooseFileSaveFileName; }

    // The file system.
    void requestFileSystem(Ref<TGMethod>);
    void resolveLocalFileSystemURL(Ref<TGMethod>);
    void getFile(Ref<TGMethod>);
    void getDirectory(Ref<TGMethod>);
    void getParent(Ref<TGMethod>);
    void getMetadata(Ref<TGMethod>);
    void getFileMetadata(Ref<TGMethod>);
    void moveTo(Ref<TGMethod>);
    void copyTo(Ref<TGMethod>);
    void remove(Ref<TGMethod>);
    void removeRecursively(Ref<TGMethod>);
    void readEntries(Ref<TGMethod>);
    void readAsText(Ref<TGMethod>);
    void readAsDataURL(Ref<TGMethod>);
    void readAsBase64(Ref<TGMethod>);
    void write(Ref<TGMethod>);
    void writeAsBinary(Ref<TGMethod>);
    void truncate(Ref<TGMethod>);
    Ref<foundation::NSData> convertLocalFileSystemURL(Ref<TGMethod>);
    Ref<foundation::NSData> convertAbsoluteFileSystem(Ref<TGMethod>);

    // File information and document import.
    void getFileInfo(Ref<TGMethod>);
    void getAudioInfo(Ref<TGMethod>);
    void getVideoInfo(Ref<TGMethod>);
    void getImageInfo(Ref<TGMethod>);
    void chooseFile(Ref<TGMethod>);

    // H5CoreImageLoaderDelegate: "imageLoaded:imagePath:type:userInfo:" (the image as data,
    // where it was saved, its format code, {"cbId"}) and "imageloadError:userInfo:".
    void imageLoaded(Ref<NSObject> image, std::string imagePath, long type, Ref<foundation::NSDictionary> userInfo);
    void imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> userInfo);

    // UIDocumentPickerDelegate.
    void documentPickerDidPickDocumentAtURL(Ref<UIDocumentPickerViewController>, Ref<foundation::NSURL>);
    void documentPickerDidPickDocumentsAtURLs(Ref<UIDocumentPickerViewController>, Ref<foundation::NSArray> urls);
    void documentPickerWasCancelled(Ref<UIDocumentPickerViewController>);

private:

    void lookUp(Ref<TGMethod> const&, bool directory);
    void copyOrMove(Ref<TGMethod> const&, bool isCopy);
    void removeItem(Ref<TGMethod> const&, bool recursively);
    void readEncoded(Ref<TGMethod> const&, bool asDataURL);
    void writeData(Ref<TGMethod> const&, bool base64);
    void getMediaInfo(Ref<TGMethod> const&);
    void answerImageInfo(std::string const& callbackId, foundation::Value::Bytes const& image, std::string const& imagePath);
    void downloadDocuments(std::vector<std::string> fileURLs);
    void errorToChooseFile(std::int64_t code);
    enum class Access { read, write };
    // The parameter `index` as a standardized system path that the roots let the call read or
    // change; otherwise the call is answered: not found without a path, not readable (or no
    // modification) outside the roots.
    std::optional<std::string> allowedPath(std::string const& callbackId, runtime::CallArguments const& parameters,
        std::size_t index, Access);
    // The system path of a script path as the calling page sees it.
    std::optional<std::string> scriptPathToSystemPath(std::string const& h5Path) const;

    TGFileRoots m_roots;
    std::string m_chooseFileCBID;
    std::string m_chooseFileSaveFileName;
    // The picker on screen, kept until it answers.
    Ref<UIDocumentPickerViewController> m_documentPicker;
};
