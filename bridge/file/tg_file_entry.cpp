/*
 * Builds the record that describes a file or directory to scripts. The path is trimmed of trailing
 * slashes, but a lone "/" is kept. The script path comes from JTPathUtil::relativePath with the
 * caller's context, and the name is the last path component. The kind is either given by the
 * caller or read from disk, where anything that is not a directory counts as a file.
 */
#include "bridge/file/tg_file_entry.h"

#include "platform/foundation/file_manager.h"
#include "runtime/paths/jt_path_util.h"

namespace {

// Strips trailing "/" but never below one character, so "/" stays "/" and "/a//" becomes "/a".
std::string_view withoutTrailingSlashes(std::string_view path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    return path;
}

}

std::string TGFileLastPathComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    auto slash = path.rfind('/');
    // With no slash, or when the trimmed path is the root itself, the whole path is the name: "b"
    // gives "b" and "/" gives "/".
    if (slash == std::string_view::npos || path.size() == 1)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

TGFileEntryKind TGFileEntryKindOnDisk(std::string_view sysPath)
{
    bool isDirectory = false;
    // The existence answer is dropped; a missing path leaves isDirectory false and so reports
    // file.
    foundation::NSFileManager::defaultManager().fileExistsAtPath(std::string(sysPath), &isDirectory);
    return isDirectory ? TGFileEntryKind::directory : TGFileEntryKind::file;
}

foundation::Value::Dictionary TGFileEntry(std::string_view sysPath, TGFileEntryKind kind, JTPathContext const& context)
{
    // Trimming first means a directory's fullPath ends in exactly one "/", e.g. "/a//" gives
    // "/a/".
    auto path = std::string(withoutTrailingSlashes(sysPath));
    bool const isDirectory = kind == TGFileEntryKind::directory;
    auto remoteURL = JTPathUtil::relativePath(path, context);
    return {
        { "isFile", !isDirectory },
        { "isDirectory", isDirectory },
        { "fullPath", isDirectory ? path + "/" : path },
        { "remoteURL", remoteURL.value_or("") },
        { "name", TGFileLastPathComponent(path) },
    };
}
