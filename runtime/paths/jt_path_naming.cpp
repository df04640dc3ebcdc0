/*
 * Picks paths for new files. A script path is mapped first. A file name is kept, gains the suffix
 * when it has no extension, and is replaced by a free numbered name beside it when it is taken and
 * same names are refused. A folder gets the naming's file name, or else a unique numbered name.
 * All numbers come from one process-wide counter, tried until a candidate is free. An entry counts
 * as occupying a name even when it is a dangling link.
 */
#include "runtime/paths/jt_path_util.h"

#include "platform/foundation/file_manager.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>

using Path = JTPathUtil::Path;

namespace {

// Shared by every folder, so that two calls never answer the same name even before either
// file exists.
std::atomic<std::uint64_t> g_nextNumber { 0 };

bool occupied(Path const& path)
{
    // symlink_status does not follow links, so a dangling link still counts as occupied. When the
    // status cannot be read it reports no file, and the name counts as free.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

Path uniqueFileIn(Path const& folder, std::string_view prefix, std::string_view ext)
{
    // Each attempt draws a fresh number, so a taken candidate simply moves on to the next one.
    while (true) {
        // fetch_add gives concurrent callers different numbers.
        auto name = std::string(prefix) + std::to_string(g_nextNumber.fetch_add(1));
        if (!ext.empty())
            name += "." + std::string(ext);
        auto candidate = folder / name;
        if (!occupied(candidate))
            return candidate;
    }
}

// "a/photo.jpg" taken gives "a/photo_<n>.jpg".
Path freeNameBeside(Path const& path)
{
    // For "a/photo.jpg" the stem is "photo" and the dot is stripped from ".jpg", giving prefix
    // "photo_" and extension "jpg" in folder "a".
    auto ext = path.extension().string();
    return uniqueFileIn(path.parent_path(), path.stem().string() + "_", ext.empty() ? ext : ext.substr(1));
}

// Only the last component of a suggested name counts, so that it cannot leave its folder.
std::string plainName(std::string_view filename)
{
    // "x/../y.txt" keeps only "y.txt". A name ending in a separator has an empty filename, so it
    // also falls back to a unique name.
    auto name = Path(filename).filename();
    return name == "." || name == ".." ? std::string() : name.string();
}

}

std::optional<Path> JTPathUtil::absolutePath(std::string_view h5Path, JTFileNaming const& naming, JTPathContext const& context)
{
    Path folder;
    if (h5Path.empty()) {
        // Without a script path the file goes in naming.folder, or in the app's documents when
        // that is unset. When both are empty there is no path.
        folder = naming.folder.value_or(context.documentPath);
        if (folder.empty())
            return std::nullopt;
    } else {
        auto mapped = absolutePath(h5Path, context);
        if (!mapped)
            return std::nullopt;
        std::error_code error;
        // A script path that names a file and is not an existing folder is answered directly. When
        // "_doc/x" is an existing folder, it falls through and gets a file inside x.
        if (isFile(h5Path) && !std::filesystem::is_directory(*mapped, error)) {
            // With suffix "txt", "_doc/notes" ends in "notes.txt", while "_doc/a.md" keeps its own
            // extension.
            if (!mapped->has_extension() && !naming.suffix.empty())
                *mapped += "." + naming.suffix;
            return naming.allowSameName || !occupied(*mapped) ? *mapped : freeNameBeside(*mapped);
        }
        folder = *mapped;
    }
    auto name = plainName(naming.filename);
    if (name.empty())
        return uniqueFileIn(folder, naming.prefix, naming.suffix);
    auto path = folder / name;
    return naming.allowSameName || !occupied(path) ? path : freeNameBeside(path);
}

std::optional<Path> JTPathUtil::absolutePath(std::string_view h5Path, std::string_view prefix, std::string_view suffix,
                                             JTPathContext const& context)
{
    // This form lets an existing file be answered.
    return absolutePath(h5Path, prefix, suffix, true, context);
}

std::optional<Path> JTPathUtil::absolutePath(std::string_view h5Path, std::string_view prefix, std::string_view suffix,
                                             bool allowSameName, JTPathContext const& context)
{
    JTFileNaming naming;
    naming.prefix = prefix;
    naming.suffix = suffix;
    naming.allowSameName = allowSameName;
    return absolutePath(h5Path, naming, context);
}

Path JTPathUtil::getRetainPath(Path const& path, int scale)
{
    if (scale < 2)
        return path;
    auto name = path.stem().string() + "@" + std::to_string(scale) + "x" + path.extension().string();
    return path.parent_path() / name;
}

foundation::ErrorOr<void> JTPathUtil::ensureDirExist(Path const& folder)
{
    return foundation::NSFileManager::defaultManager().createDirectoryAtPath(folder, true);
}

Path JTPathUtil::uniquePathInPath(Path const& folder)
{
    // With an empty prefix and extension, the name is the number alone.
    return uniqueFileIn(folder, {}, {});
}

std::optional<Path> JTPathUtil::uniqueFileNameWithPrefix(std::string_view prefix, std::string_view ext, Path const& folder,
                                                         bool create)
{
    // Only a failed creation stops it. When create is false, the folder is not checked at all.
    if (create && !ensureDirExist(folder))
        return std::nullopt;
    return uniqueFileIn(folder, prefix, ext);
}

std::optional<Path> JTPathUtil::uniqueNameInAppDocHasPrefix(std::string_view prefix, std::string_view suffix,
                                                            JTPathContext const& context)
{
    // A context without documents gives no path, rather than a name relative to the working
    // directory.
    if (context.documentPath.empty())
        return std::nullopt;
    return uniqueFileIn(context.documentPath, prefix, suffix);
}
