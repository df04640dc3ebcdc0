// Looking entries up and describing them: getFile:, getDirectory:, getParent:, readEntries:,
// getMetadata:, getFileMetadata:.

#include "bridge/file/tg_file.h"

#include "bridge/file/tg_file_call.h"
#include "bridge/file/tg_file_entry.h"
#include "bridge/file/tg_file_error.h"
#include "platform/foundation/file_error.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/system_log.h"
#include "runtime/plugin/background_work.h"
#include "runtime/paths/jt_fs_util.h"
#include "runtime/paths/jt_path_util.h"

#include <chrono>

using foundation::NSFileManager;
using foundation::Value;

namespace {

double millisecondsSince1970(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
}

bool optionFlag(Value const& options, std::string_view key)
{
    auto const& value = options[key];
    return value.isNumber() && value.asBool();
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

void TGFile::lookUp(Ref<TGMethod> const& method, bool directory)
{
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto folder = call->stringParameter(0);
    auto name = call->stringParameter(1);
    if (!folder || !name)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    auto const& options = call->parameter(2);
    bool const create = optionFlag(options, "create");
    bool const exclusive = optionFlag(options, "exclusive");
    auto target = TGFileRoots::standardized(name->find(*folder) != std::string::npos ? *name : *folder + "/" + *name);
    // Before anything is looked at, so that paths outside the roots tell nothing about the disk.
    if (!m_roots.allowRead(target))
        return toErrorCallback(call->callbackId, TGFileErrorNotReadable);

    auto& files = NSFileManager::defaultManager();
    bool isDirectory = false;
    bool const exists = files.fileExistsAtPath(target, &isDirectory);
    if (exists && !create && isDirectory != directory)
        return toErrorCallback(call->callbackId, TGFileErrorTypeMismatch);
    if (!exists && !create)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    if (exists && create && exclusive)
        return toErrorCallback(call->callbackId, TGFileErrorPathExists);
    auto kind = directory ? TGFileEntryKind::directory : TGFileEntryKind::file;
    if (exists)
        return toSucessCallback(call->callbackId, TGFileEntry(target, kind, m_roots.pathContext()));

    if (!m_roots.allowWrite(target))
        return toErrorCallback(call->callbackId, TGFileErrorNoModification);
    foundation::ErrorOr<void> created;
    if (directory) {
        created = files.createDirectoryAtPath(target, true);
        if (!created)
            foundation::SystemLog::write("error creating directory: " + created.error().message);
    } else {
        auto parent = std::filesystem::path(target).parent_path();
        if (!files.fileExistsAtPath(parent))
            created = files.createDirectoryAtPath(parent, true);
        if (created)
            created = files.writeFileAtomically(target, std::string_view());
    }
    if (!created)
        return toErrorCallback(call->callbackId, TGFileErrorCancel);
    toSucessCallback(call->callbackId, TGFileEntry(target, kind, m_roots.pathContext()));
}

void TGFile::getParent(Ref<TGMethod> method)
{
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto path = call->stringParameter(0);
    if (!path)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    if (m_roots.rootTypeEqualTo(*path))
        return toErrorCallback(call->callbackId, TGFileErrorNotReadable);
    auto slash = path->rfind('/');
    if (slash == std::string::npos)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    auto parent = TGFileRoots::standardized(path->substr(0, slash));
    if (!m_roots.allowRead(parent))
        return toErrorCallback(call->callbackId, TGFileErrorNotReadable);
    if (!NSFileManager::defaultManager().fileExistsAtPath(parent))
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    toSucessCallback(call->callbackId, TGFileEntry(parent, TGFileEntryKindOnDisk(parent), m_roots.pathContext()));
}

void TGFile::readEntries(Ref<TGMethod> method)
{
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto folder = allowedPath(*call, 0, Access::read);
    if (!folder)
        return;
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(*folder);
    if (!names)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    Value::Array entries;
    for (auto const& name : *names) {
        auto child = *folder + "/" + name;
        entries.push_back(TGFileEntry(child, TGFileEntryKindOnDisk(child), m_roots.pathContext()));
    }
    toSucessCallback(call->callbackId, entries);
}

void TGFile::getMetadata(Ref<TGMethod> method)
{
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto path = allowedPath(*call, 0, Access::read);
    if (!path)
        return;
    auto const& flag = call->parameter(1);
    bool const deep = flag.isNumber() && flag.asBool();
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [path = *path, deep] { return JTFSUtil::folderSizeAtPath(path, deep); },
        [callbackId = call->callbackId, path = *path](TGFile& self, JTFolderSize measured) {
            auto attributes = NSFileManager::defaultManager().attributesOfItemAtPath(path);
            if (!attributes) {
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
    auto call = TGFileCall::of(*method);
    if (!call)
        return;
    auto path = call->stringParameter(0);
    if (!path)
        return;
    if (!m_roots.allowRead(*path))
        return toErrorCallback(call->callbackId, TGFileErrorNotReadable);
    // Of what the path names, a link followed.
    std::error_code resolveError;
    auto file = std::filesystem::canonical(TGFileRoots::standardized(*path), resolveError);
    auto attributes = NSFileManager::defaultManager().attributesOfItemAtPath(file);
    if (resolveError || !attributes || attributes->type == foundation::FileAttributes::Type::directory)
        return toErrorCallback(call->callbackId, TGFileErrorNotFound);
    toSucessCallback(call->callbackId, Value::Dictionary {
        { "size", attributes->size },
        { "fullPath", *path },
        { "type", JTPathUtil::getMimeTypeFromPath(*path).value_or("") },
        { "name", TGFileLastPathComponent(*path) },
        { "lastModifiedDate", millisecondsSince1970(attributes->modificationDate) },
    });
}
