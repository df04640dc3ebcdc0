/*
 * Collects the script roots that have a folder and decides which root holds a path. Containment
 * compares whole path components twice: once on lexically normalized paths, then again after
 * resolving links in the longest existing prefix of each. scriptRoots builds the list in a fixed
 * order, rootNamed looks a root up by its script name, and rootHolding picks the deepest folder
 * that contains the path. pathOfFileUrl and hasUrlScheme are text checks on strings a script
 * passes.
 */
#include "runtime/paths/script_roots.h"

#include "platform/foundation/percent_coding.h"
#include "runtime/paths/runtime_paths.h"
#include "runtime/paths/jt_path_util.h"

#include <cctype>
#include <iterator>
#include <string>
#include <system_error>

namespace runtime::paths {
namespace {

// Matching is by whole components, so "/a/bc" does not start with "/a/b". An empty prefix matches
// any path.
bool componentsStartWith(Path const& path, Path const& prefix)
{
    auto part = path.begin();
    for (auto const& expected : prefix) {
        if (part == path.end() || *part != expected)
            return false;
        ++part;
    }
    return true;
}

// rootHolding uses this count as a folder's depth, so "/d/sub" (3 components: "/", "d", "sub")
// beats "/d" (2).
std::size_t componentCount(Path const& path)
{
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

// The real path of the longest prefix that exists (a link counts as existing even when it
// dangles, so that canonical() refuses it), followed by the rest as written.
std::optional<Path> withLinksResolved(Path const& path)
{
    std::vector<Path> missing;
    auto existing = path;
    std::error_code error;
    // symlink_status stops the walk at a link even when it dangles, so canonical() below fails on
    // it instead of skipping past it. Example: for "/x/y/z" with only "/x" existing, missing
    // becomes [z, y] and existing becomes "/x".
    while (!std::filesystem::exists(std::filesystem::symlink_status(existing, error))) {
        // Once only a root is left (or an empty path, for a relative name), canonical decides: an
        // empty path fails and gives none.
        if (!existing.has_relative_path())
            break;
        missing.push_back(existing.filename());
        existing = existing.parent_path();
    }
    auto resolved = std::filesystem::canonical(existing, error);
    if (error)
        return std::nullopt;
    // Names were pushed deepest first, so they are appended in reverse; this gives canonical("/x")
    // / "y" / "z".
    for (auto name = missing.rbegin(); name != missing.rend(); ++name)
        resolved /= *name;
    return resolved;
}

}

std::vector<ScriptRoot> scriptRoots(JTPathContext const& context)
{
    std::vector<ScriptRoot> roots;
    // A root without a folder is skipped, so the list can hold fewer than four roots, but the
    // order stays www, doc, documents, downloads. That order also breaks ties in rootHolding.
    auto add = [&roots](JTScriptRoot kind, std::string_view name, Path const& folder, bool writable) {
        if (!folder.empty())
            roots.push_back({ kind, name, normalized(folder), writable });
    };
    // Only the www root is read-only; the other three are writable.
    add(JTScriptRoot::www, JTPathUtil::kWwwRoot, context.wwwPath, false);
    add(JTScriptRoot::doc, JTPathUtil::kDocRoot, context.documentPath, true);
    add(JTScriptRoot::documents, JTPathUtil::kDocumentsRoot, runtimeDocumentPath(), true);
    add(JTScriptRoot::downloads, JTPathUtil::kDownloadsRoot, runtimeDownloadPath(), true);
    return roots;
}

ScriptRoot const* rootNamed(std::vector<ScriptRoot> const& roots, std::string_view name)
{
    for (auto const& root : roots) {
        // Returns a pointer into the caller's vector, valid only while that vector is not changed
        // or destroyed.
        if (root.name == name)
            return &root;
    }
    return nullptr;
}

ScriptRoot const* rootHolding(std::vector<ScriptRoot> const& roots, Path const& path)
{
    ScriptRoot const* holder = nullptr;
    for (auto const& root : roots) {
        // The strict ">" keeps the earlier root when two folders are equally deep.
        if (liesWithin(path, root.folder) && (!holder || componentCount(root.folder) > componentCount(holder->folder)))
            holder = &root;
    }
    return holder;
}

Path normalized(Path const& path)
{
    auto normal = path.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename ("/a/b/"); parent_path
    // drops it, giving "/a/b". A bare root such as "/" has no relative path and is kept as it is.
    if (normal.has_relative_path() && !normal.has_filename())
        normal = normal.parent_path();
    return normal;
}

bool liesWithin(Path const& path, Path const& folder)
{
    auto lexicalPath = normalized(path);
    auto lexicalFolder = normalized(folder);
    // An empty folder holds nothing. A path that is outside by text alone never reaches link
    // resolution.
    if (lexicalFolder.empty() || !componentsStartWith(lexicalPath, lexicalFolder))
        return false;
    // Both tests must pass: a path inside by text that a link leads out of fails here. A failed
    // resolution of either side also counts as outside.
    auto realPath = withLinksResolved(lexicalPath);
    auto realFolder = withLinksResolved(lexicalFolder);
    return realPath && realFolder && componentsStartWith(normalized(*realPath), normalized(*realFolder));
}

std::optional<Path> pathOfFileUrl(std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    // Only the host text is removed and the slash is kept. Any other host, or "localhost" with no
    // slash after it, fails the '/' check below.
    if (url.starts_with("localhost/"))
        url.remove_prefix(std::string_view("localhost").size());
    url = url.substr(0, url.find_first_of("?#"));
    if (!url.starts_with('/'))
        return std::nullopt;

    auto decoded = foundation::percentDecoded(url);
    // A NUL would cut the path short in every system call.
    if (!decoded || decoded->find('\0') != std::string::npos)
        return std::nullopt;
    return Path(*decoded);
}

bool hasUrlScheme(std::string_view text)
{
    auto colon = text.find(':');
    if (colon == text.npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    // Every scheme character must be a letter, a digit, '+', '-' or '.', so "a b:" fails on the
    // space.
    for (char c : text.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}
