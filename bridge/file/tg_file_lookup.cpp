// Looking entries up and describing them: getFile:, getDirectory:, getParent:, readEntries:,
// getMetadata:, getFileMetadata:.

#include "bridge/file/tg_file.h"

#include "bridge/file/tg_file_entry.h"
#include "bridge/file/tg_file_error.h"
#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/system_log.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/paths/jt_fs_util.h"
#include "runtime/paths/jt_path_util.h"

#include <chrono>

using foundation::NSFileManager;
using foundation::Value;

namespace {

// Milliseconds since the epoch as a double, the unit scripts use for dates; 1.5 s after the epoch
// gives 1500.
double millisecondsSince1970(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
}

}

void TGFile::getFile(Ref<TGMethod> method)
{
    lookUp(method, false);
}

void TGFile::getDirectory(Ref<TGMethod> method)
{
    lookUp(method, true);
}

// Shared by getFile and getDirectory. Argument 1 is [folder, name, options], and directory is the
// kind the caller asks for.
void TGFile::lookUp(Ref<TGMethod> const& method, bool directory)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto folder = parameters.string(0);
    auto name = parameters.string(1);
    if (!folder || !name)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto const options = parameters.options(2);
    bool const create = options.strictBoolean("create").value_or(false);
    bool const exclusive = options.strictBoolean("exclusive").value_or(false);
    // A name that contains the folder text anywhere is taken as already complete; otherwise it is
    // joined under it, so "/a" and "b" give "/a/b".
    auto target = TGFileRoots::standardized(name->find(*folder) != std::string::npos ? *name : *folder + "/" + *name);
    // Before anything is looked at, so that paths outside the roots tell nothing about the disk.
    if (!m_roots.allowRead(target))
        return toErrorCallback(callbackId, TGFileErrorNotReadable);

    auto& files = NSFileManager::defaultManager();
    bool isDirectory = false;
    bool const exists = files.fileExistsAtPath(target, &isDirectory);
    // Without create, an existing entry of the other kind answers 11. With create the kind is not
    // compared, and an existing entry is answered as the requested kind.
    if (exists && !create && isDirectory != directory)
        return toErrorCallback(callbackId, TGFileErrorTypeMismatch);
    if (!exists && !create)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    if (exists && create && exclusive)
        return toErrorCallback(callbackId, TGFileErrorPathExists);
    // The record uses the requested kind, not the one on disk.
    auto kind = directory ? TGFileEntryKind::directory : TGFileEntryKind::file;
    if (exists)
        return toSucessCallback(callbackId, TGFileEntry(target, kind, m_roots.pathContext()));

    // Write permission is checked only when something is about to be made.
    if (!m_roots.allowWrite(target))
        return toErrorCallback(callbackId, TGFileErrorNoModification);
    foundation::ErrorOr<void> created;
    if (directory) {
        created = files.createDirectoryAtPath(target, true);
        if (!created)
            foundation::SystemLog::write("error creating directory: " + created.error().message);
    } else {
        // Missing parent folders are made first; the empty file is written only if that step, when
        // taken, succeeded.
        auto parent = std::filesystem::path(target).parent_path();
        if (!files.fileExistsAtPath(parent))
            created = files.createDirectoryAtPath(parent, true);
        if (created)
            created = files.writeFileAtomically(target, std::string_view());
    }
    // Any failure to create answers 3.
    if (!created)
        return toErrorCallback(callbackId, TGFileErrorCancel);
    toSucessCallback(callbackId, TGFileEntry(target, kind, m_roots.pathContext()));
}

void TGFile::getParent(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto path = parameters.string(0);
    if (!path)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    // A root itself has no parent the page may see, so it answers 4.
    if (m_roots.rootWithPath(*path))
        return toErrorCallback(callbackId, TGFileErrorNotReadable);
    // A path without "/" has no parent and answers 1; "/a/b" looks up "/a".
    auto slash = path->rfind('/');
    if (slash == std::string::npos)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto parent = TGFileRoots::standardized(path->substr(0, slash));
    if (!m_roots.allowRead(parent))
        return toErrorCallback(callbackId, TGFileErrorNotReadable);
    if (!NSFileManager::defaultManager().fileExistsAtPath(parent))
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    // The parent's kind is read from disk.
    toSucessCallback(callbackId, TGFileEntry(parent, TGFileEntryKindOnDisk(parent), m_roots.pathContext()));
}

void TGFile::readEntries(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto folder = allowedPath(callbackId, parameters, 0, Access::read);
    if (!folder)
        return;
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(*folder);
    if (!names)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    Value::Array entries;
    // Each child's kind is read from disk one by one, in the order the file manager lists them.
    for (auto const& name : *names) {
        auto child = *folder + "/" + name;
        entries.push_back(TGFileEntry(child, TGFileEntryKindOnDisk(child), m_roots.pathContext()));
    }
    toSucessCallback(callbackId, entries);
}

void TGFile::getMetadata(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto path = allowedPath(callbackId, parameters, 0, Access::read);
    if (!path)
        return;
    bool const deep = parameters.strictBoolean(1).value_or(false);
    // Sizes are summed in the background and attributes are read afterwards in the callback, so a
    // path removed in between answers 1.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [path = *path, deep] { return JTFSUtil::folderSizeAtPath(path, deep); },
        [callbackId, path = *path](TGFile& self, JTFolderSize measured) {
            auto attributes = NSFileManager::defaultManager().attributesOfItemAtPath(path);
            if (!attributes) {
                // Both no-such-file codes count as missing; any other attributes failure answers
                // 3.
                bool const missing = attributes.error().code == foundation::NSFileReadNoSuchFileError
                    || attributes.error().code == foundation::NSFileNoSuchFileError;
                return self.toErrorCallback(callbackId, missing ? TGFileErrorNotFound : TGFileErrorCancel);
            }
            self.toSucessCallback(callbackId, Value::Dictionary {
                { "lastModifiedDate", millisecondsSince1970(attributes->modificationDate) },
                { "size", measured.size },
                { "directoryCount", measured.dirCount },
                { "fileCount", measured.fileCount },
            });
        });
}

void TGFile::getFileMetadata(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto path = parameters.string(0);
    if (!path)
        return;
    if (!m_roots.allowRead(*path))
        return toErrorCallback(callbackId, TGFileErrorNotReadable);
    // Of what the path names, a link followed.
    std::error_code resolveError;
    auto file = std::filesystem::canonical(TGFileRoots::standardized(*path), resolveError);
    auto attributes = NSFileManager::defaultManager().attributesOfItemAtPath(file);
    // A link that does not resolve, a missing item or a directory all answer 1.
    if (resolveError || !attributes || attributes->type == foundation::FileAttributes::Type::directory)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    // fullPath and name echo the path as passed, not the resolved one; type is "" when no MIME
    // type is known.
    toSucessCallback(callbackId, Value::Dictionary {
        { "size", attributes->size },
        { "fullPath", *path },
        { "type", JTPathUtil::getMimeTypeFromPath(*path).value_or("") },
        { "name", TGFileLastPathComponent(*path) },
        { "lastModifiedDate", millisecondsSince1970(attributes->modificationDate) },
    });
}
