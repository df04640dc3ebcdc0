/*
 * Maps script paths to file-system paths and back. mapScriptPath sends rooted, URL and absolute
 * forms to mapWithoutBase, and joins page-relative ones to the folder that baseFolder derives.
 * Every mapped result is normalized and accepted only when liesWithin or rootHolding places it in
 * a root. The reverse lookups find the holding root through rootHolding and report its name, kind
 * or write flag. The remaining helpers work on text alone.
 */
#include "runtime/paths/jt_path_util.h"

#include "runtime/paths/runtime_paths.h"
#include "runtime/paths/script_roots.h"

#include <system_error>

using namespace runtime::paths;

namespace {

struct RootedPath {
    std::string_view root;
    std::string_view rest;
};

// "_doc/a/b" gives {"_doc", "a/b"}; a first component that names no root gives nothing.
std::optional<RootedPath> splitRoot(std::string_view h5Path)
{
    // Without a slash, npos makes the whole text the first component and the rest empty, so "_doc"
    // gives {"_doc", ""}.
    auto slash = h5Path.find('/');
    auto first = h5Path.substr(0, slash);
    for (auto name : { JTPathUtil::kWwwRoot, JTPathUtil::kDocRoot, JTPathUtil::kDocumentsRoot, JTPathUtil::kDownloadsRoot }) {
        // The comparison covers the whole component, so "_docs/a" matches no root.
        if (first == name)
            return RootedPath { name, slash == h5Path.npos ? std::string_view() : h5Path.substr(slash + 1) };
    }
    return std::nullopt;
}

// The folder joined with a relative path, kept only inside the root.
std::optional<Path> inside(ScriptRoot const& root, Path const& folder, std::string_view relative)
{
    // Leading slashes are stripped because joining an absolute path would replace the folder
    // instead of extending it.
    while (relative.starts_with('/'))
        relative.remove_prefix(1);
    auto candidate = normalized(folder / Path(relative));
    // Normalizing resolves ".." first, so "_doc/../x" yields a candidate outside the documents
    // folder, which is refused here.
    if (!liesWithin(candidate, root.folder))
        return std::nullopt;
    return candidate;
}

std::optional<Path> insideAnyRoot(std::vector<ScriptRoot> const& roots, Path const& path)
{
    // A relative path, or one that no root holds, gives nothing.
    if (!path.is_absolute() || !rootHolding(roots, path))
        return std::nullopt;
    return normalized(path);
}

// Neither a root, a URL nor a file-system path: a path relative to a base.
bool isPageRelative(std::string_view h5Path)
{
    return !splitRoot(h5Path) && !hasUrlScheme(h5Path) && !h5Path.starts_with('/');
}

// Roots, file URLs and file-system paths; nothing for page-relative paths.
std::optional<Path> mapWithoutBase(std::vector<ScriptRoot> const& roots, std::string_view h5Path)
{
    if (auto rooted = splitRoot(h5Path)) {
        auto const* root = rootNamed(roots, rooted->root);
        // When rootNamed finds no such root in the context, the path maps nothing.
        return root ? inside(*root, root->folder, rooted->rest) : std::nullopt;
    }
    if (hasUrlScheme(h5Path)) {
        auto path = pathOfFileUrl(h5Path);
        // A URL maps only when pathOfFileUrl yields a path, and that path must then lie inside a
        // root.
        return path ? insideAnyRoot(roots, *path) : std::nullopt;
    }
    if (h5Path.starts_with('/'))
        return insideAnyRoot(roots, Path(h5Path));
    return std::nullopt;
}

// The folder page-relative paths start from.
std::optional<Path> baseFolder(std::vector<ScriptRoot> const& roots, std::string_view basePath)
{
    if (basePath.empty()) {
        // Without a base, page-relative paths start at the www root.
        auto const* www = rootNamed(roots, JTPathUtil::kWwwRoot);
        return www ? std::optional(www->folder) : std::nullopt;
    }
    auto base = mapWithoutBase(roots, basePath);
    if (!base)
        return std::nullopt;
    auto withoutQuery = basePath.substr(0, basePath.find_first_of("?#"));
    std::error_code error;
    // Base ".../www/page/index.html" gives ".../www/page". A base ending in "/" or naming an
    // existing folder is kept whole.
    if (withoutQuery.ends_with('/') || std::filesystem::is_directory(*base, error))
        return base;
    return base->parent_path();
}

std::optional<Path> mapScriptPath(std::string_view h5Path, std::string_view basePath, JTPathContext const& context)
{
    // A NUL would end the path early in every system call, after it was checked.
    if (h5Path.empty() || h5Path.find('\0') != h5Path.npos || basePath.find('\0') != basePath.npos)
        return std::nullopt;
    // The roots are rebuilt from the context on each call.
    auto roots = scriptRoots(context);
    if (!isPageRelative(h5Path))
        return mapWithoutBase(roots, h5Path);
    auto folder = baseFolder(roots, basePath);
    // The base folder must itself lie in a root, and the joined path must stay inside that same
    // root.
    auto const* root = folder ? rootHolding(roots, *folder) : nullptr;
    return root ? inside(*root, *folder, h5Path) : std::nullopt;
}

}

JTPathUtil::Path JTPathUtil::runtimeDocumentPath()
{
    return runtime::runtimeDocumentPath();
}

JTPathUtil::Path JTPathUtil::runtimeDownloadPath()
{
    return runtime::runtimeDownloadPath();
}

JTPathUtil::Path JTPathUtil::runtimeTmpPath()
{
    return runtime::runtimeTmpPath();
}

JTPathUtil::Path JTPathUtil::runtimeDataPath()
{
    return runtime::runtimeDataPath();
}

std::optional<JTPathUtil::Path> JTPathUtil::h5Path2SysPath(std::string_view h5Path, std::string_view basePath,
                                                           JTPathContext const& context)
{
    // This is the only entry that takes a base. absolutePath passes an empty one, so its relative
    // paths start from the www root.
    return mapScriptPath(h5Path, basePath, context);
}

std::optional<JTPathUtil::Path> JTPathUtil::absolutePath(std::string_view h5Path, JTPathContext const& context)
{
    return mapScriptPath(h5Path, {}, context);
}

std::optional<std::string> JTPathUtil::relativePath(Path const& sysPath, JTPathContext const& context)
{
    auto roots = scriptRoots(context);
    // A relative file-system path has no holding root.
    auto const* root = sysPath.is_absolute() ? rootHolding(roots, sysPath) : nullptr;
    if (!root)
        return std::nullopt;
    // lexically_relative gives "." for the root itself, which becomes the bare root name with its
    // slash, such as "_doc/".
    auto inside = normalized(sysPath).lexically_relative(root->folder);
    std::string h5Path = std::string(root->name) + "/";
    if (inside != ".")
        h5Path += inside.generic_string();
    return h5Path;
}

std::optional<std::string> JTPathUtil::sysPath2H5path(Path const& sysPath, JTPathContext const& context)
{
    return relativePath(sysPath, context);
}

std::optional<JTScriptRoot> JTPathUtil::rootOf(Path const& sysPath, JTPathContext const& context)
{
    auto roots = scriptRoots(context);
    auto const* root = sysPath.is_absolute() ? rootHolding(roots, sysPath) : nullptr;
    return root ? std::optional(root->kind) : std::nullopt;
}

bool JTPathUtil::allowsWritePath(Path const& sysPath, JTPathContext const& context)
{
    auto roots = scriptRoots(context);
    auto const* root = sysPath.is_absolute() ? rootHolding(roots, sysPath) : nullptr;
    // Only the write flag of the root returned by rootHolding decides.
    return root && root->writable;
}

std::string JTPathUtil::standardizingPath(std::string_view path)
{
    // This is purely lexical: links are not resolved and nothing is read from disk.
    return normalized(Path(path)).string();
}

bool JTPathUtil::isFile(std::string_view h5Path)
{
    // A trailing "/" marks a folder, and a bare "_doc" names the root folder itself.
    if (h5Path.empty() || h5Path.ends_with('/'))
        return false;
    if (auto rooted = splitRoot(h5Path); rooted && rooted->rest.empty())
        return false;
    // "a/.." has filename "..", which refers to a folder.
    auto name = Path(h5Path).filename();
    return name != "." && name != "..";
}

std::string JTPathUtil::getUpOneLevelUrl(std::string_view url)
{
    // The query and fragment go first, so a "/" inside them cannot count as the path's last slash.
    url = url.substr(0, url.find_first_of("?#"));
    // "http://host" has a path only in name: "/" is its folder.
    if (auto authority = url.find("://"); authority != url.npos && url.find('/', authority + 3) == url.npos)
        return std::string(url) + "/";
    auto lastSlash = url.rfind('/');
    return lastSlash == url.npos ? std::string() : std::string(url.substr(0, lastSlash + 1));
}
