#pragma once

// The roots behind script paths and the one containment test every mapping uses. Internal to
// the paths folder. Pure functions over the file system, safe from any thread.

#include "runtime/paths/jt_path_context.h"
#include "runtime/paths/jt_path_util.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace runtime::paths {

using Path = std::filesystem::path;

struct ScriptRoot {
    JTScriptRoot kind;
    std::string_view name;
    Path folder;
    bool writable { false };
};

// "_www", "_doc", "_documents", "_downloads", leaving out those without a folder.
std::vector<ScriptRoot> scriptRoots(JTPathContext const&);
ScriptRoot const* rootNamed(std::vector<ScriptRoot> const&, std::string_view name);
// The root with the longest folder that holds the path (liesWithin).
ScriptRoot const* rootHolding(std::vector<ScriptRoot> const&, Path const& path);

// Lexically normal and without a trailing separator.
Path normalized(Path const&);
// Whether `path` is `folder` or lies below it, by whole components, both as written and with
// the links of both resolved. A link that dangles or loops counts as leading out.
bool liesWithin(Path const& path, Path const& folder);

// The path of a "file://" URL (an optional "localhost" host, percent escapes decoded, query and
// fragment dropped); none for another text or a malformed escape.
std::optional<Path> pathOfFileUrl(std::string_view url);
// "scheme:" with a letter first, as URLs begin ("http:", "file:", "data:").
bool hasUrlScheme(std::string_view text);

}
