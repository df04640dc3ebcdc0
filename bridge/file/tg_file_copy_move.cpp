// Copying, moving and removing entries: copyTo:, moveTo:, remove:, removeRecursively:.

#include "bridge/file/tg_file.h"

#include "bridge/file/tg_file_entry.h"
#include "bridge/file/tg_file_error.h"
#include "platform/foundation/file_manager.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/paths/script_roots.h"
#include "platform/foundation/ascii_text.h"

using foundation::NSFileManager;

namespace {

// Whether the target lies below the source directory, by whole components and with links
// resolved ("/a/b2" is not inside "/a/b").
bool isInside(std::string const& target, std::string const& source)
{
    // Equal paths are excluded here, because the caller has already refused a target equal to its
    // source.
    return target != source && runtime::paths::liesWithin(target, source);
}

bool isEmptyDirectory(std::string const& path)
{
    // A directory whose contents cannot be listed gives no names and counts as not empty.
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(path);
    return names && names->empty();
}

}

void TGFile::copyTo(Ref<TGMethod> method)
{
    copyOrMove(method, true);
}

void TGFile::moveTo(Ref<TGMethod> method)
{
    copyOrMove(method, false);
}

// Shared by copyTo: and moveTo:. The parameters are the source path, the destination folder and
// the new name.
void TGFile::copyOrMove(Ref<TGMethod> const& method, bool isCopy)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto sourceText = parameters.string(0);
    auto folderText = parameters.string(1);
    auto name = parameters.string(2);
    if (!sourceText || !folderText || !name)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto source = TGFileRoots::standardized(*sourceText);
    auto folder = TGFileRoots::standardized(*folderText);
    // The folder and the name are standardized together, so the root checks see the final
    // location.
    auto target = TGFileRoots::standardized(*folderText + "/" + *name);
    if (!m_roots.allowRead(source))
        return toErrorCallback(callbackId, TGFileErrorNotReadable);
    // A move also needs write access to the source, because the entry leaves that place.
    if (!m_roots.allowWrite(target) || (!isCopy && !m_roots.allowWrite(source)))
        return toErrorCallback(callbackId, TGFileErrorNoModification);
    if (target == source)
        return toErrorCallback(callbackId, TGFileErrorInvalidModification);

    auto& files = NSFileManager::defaultManager();
    bool sourceIsDirectory = false;
    bool targetIsDirectory = false;
    // Both the source and the destination folder must exist; the target itself need not.
    if (!files.fileExistsAtPath(source, &sourceIsDirectory) || !files.fileExistsAtPath(folder))
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    bool const targetExists = files.fileExistsAtPath(target, &targetIsDirectory);
    // A directory never replaces an existing file, whether copied or moved.
    if (sourceIsDirectory && targetExists && !targetIsDirectory)
        return toErrorCallback(callbackId, TGFileErrorInvalidModification);
    // Example: source /a/b and target /a/b/c. A copy refuses this; a move passes it to the file
    // manager unchanged.
    bool const intoItself = sourceIsDirectory && isInside(target, source);

    foundation::ErrorOr<void> done;
    if (isCopy) {
        if (targetExists || intoItself)
            return toErrorCallback(callbackId, TGFileErrorInvalidModification);
        done = files.copyItemAtPath(source, target);
    } else if ((!sourceIsDirectory && targetExists && targetIsDirectory) || intoItself) {
        // Tried as it stands, so the file manager's own refusal is what the script hears.
        done = files.moveItemAtPath(source, target);
    } else {
        // An ordinary move replaces what is at the target. An existing file or an empty directory
        // is removed first; a non-empty directory refuses the move.
        if (targetExists) {
            if (targetIsDirectory && !isEmptyDirectory(target))
                return toErrorCallback(callbackId, TGFileErrorInvalidModification);
            if (!files.removeItemAtPath(target))
                return toErrorCallback(callbackId, TGFileErrorInvalidModification);
        }
        done = files.moveItemAtPath(source, target);
    }
    // File manager failures are turned into the plugin's codes by TGFileErrorForModification.
    if (!done)
        return toErrorCallback(callbackId, TGFileErrorForModification(done.error()));
    // The entry takes the source's kind, since the target now holds that item.
    auto kind = sourceIsDirectory ? TGFileEntryKind::directory : TGFileEntryKind::file;
    toSucessCallback(callbackId, TGFileEntry(target, kind, m_roots.pathContext()));
}

void TGFile::remove(Ref<TGMethod> method)
{
    removeItem(method, false);
}

void TGFile::removeRecursively(Ref<TGMethod> method)
{
    removeItem(method, true);
}

// Shared by remove: and removeRecursively:. remove refuses a non-empty directory and a missing
// path. removeRecursively sends a missing path to removeItemAtPath and maps that failure.
void TGFile::removeItem(Ref<TGMethod> const& method, bool recursively)
{
    runtime::CallArguments const args(*method);
    if (!args.passed())
        return;
    auto const callbackId = args.callbackId();
    auto const parameters = args.array(1);
    auto text = parameters.string(0);
    if (!text)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto path = TGFileRoots::standardized(*text);
    auto& files = NSFileManager::defaultManager();

    if (recursively) {
        // Emptying a writable root: it goes with all it holds and comes back empty.
        for (auto writable : { JTScriptRoot::documents, JTScriptRoot::downloads, JTScriptRoot::doc }) {
            auto const& root = m_roots.path(writable);
            // Compared ignoring ASCII case, so "/Docs" matches a root "/docs". A root with no path
            // is skipped.
            if (root.empty() || !foundation::equalsIgnoringAsciiCase(path, root))
                continue;
            auto removed = files.removeItemAtPath(root);
            if (!removed)
                return toErrorCallback(callbackId, TGFileErrorForRemoval(removed.error()));
            // Success is answered before the root is recreated, and the result of recreating it is
            // discarded.
            toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK));
            (void)files.createDirectoryAtPath(root, true);
            return;
        }
    }
    // Every other removal needs write access to the path itself.
    if (!m_roots.allowWrite(path))
        return toErrorCallback(callbackId, TGFileErrorNoModification);
    bool isDirectory = false;
    bool const exists = files.fileExistsAtPath(path, &isDirectory);
    // A non-empty directory gets its own code before the existence check.
    if (!recursively && exists && isDirectory && !isEmptyDirectory(path))
        return toErrorCallback(callbackId, TGFileErrorDirectoryNotEmpty);
    if (!recursively && !exists)
        return toErrorCallback(callbackId, TGFileErrorNotFound);
    auto removed = files.removeItemAtPath(path);
    if (!removed)
        return toErrorCallback(callbackId, TGFileErrorForRemoval(removed.error()));
    toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK));
}
