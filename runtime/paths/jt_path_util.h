#pragma once

// Script paths and the files they name. A script path is one of
//   "_www/...", "_doc/...", "_documents/...", "_downloads/..."  a root and a path inside it:
//        the app's www folder (read-only), the app's documents, the runtime's public documents
//        and downloads (runtime/paths/runtime_paths.h);
//   "file:///..." or "/..."   a file-system path, kept only when it lies inside one of the roots;
//   anything else             relative to a base: the folder of the page's base URL, or the
//        app's www folder when there is no base. A base that is a web address maps nothing.
// A root is a whole first component: "_doc" names the root, "_docs/a" is a relative path.
//
// Safety: a script path never leaves its root. ".." is resolved lexically and may not climb
// above the root; then the path and the root are compared by whole components both as written
// and after resolving links (the real path of the longest existing prefix), so a link inside a
// root that leads out of it, or dangles, maps nothing. A path that cannot be mapped gives
// std::nullopt. Mapped paths are lexically normal, without a trailing separator, and begin
// with the root folder as the context gives it.
//
// Static members; safe from any thread (they read the file system and the current sandbox).

#include "platform/foundation/error.h"
#include "runtime/paths/jt_path_context.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The roots a script path begins with: "_www", "_doc", "_documents", "_downloads".
enum class JTScriptRoot { www, doc, documents, downloads };

// How a new file is named when the script path gives a folder or nothing.
struct JTFileNaming {
    using Path = std::filesystem::path;

    // The folder used when there is no script path; unset: the app's "_doc".
    std::optional<Path> folder;
    // The file's name in that folder (only its last component counts); empty: a unique name
    // made of the prefix, a number and the suffix.
    std::string filename;
    std::string prefix;
    // An extension without its dot; also given to a script file name that has none.
    std::string suffix;
    // False: an existing file is never answered; a free name beside it is.
    bool allowSameName { true };
};

class JTPathUtil {
public:
    using Path = std::filesystem::path;

    static constexpr std::string_view kWwwRoot = "_www";
    static constexpr std::string_view kDocRoot = "_doc";
    static constexpr std::string_view kDocumentsRoot = "_documents";
    static constexpr std::string_view kDownloadsRoot = "_downloads";

    JTPathUtil() = delete;

    // The runtime's folders (runtime/paths/runtime_paths.h); computed, not created.
    static Path runtimeDocumentPath();
    static Path runtimeDownloadPath();
    static Path runtimeTmpPath();
    static Path runtimeDataPath();

    // `basePath` is the page's base URL ("file:///.../www/index.html"), a file-system path or a
    // script path; its last component is dropped unless it ends in "/" or names a folder.
    static std::optional<Path> h5Path2SysPath(std::string_view h5Path, std::string_view basePath, JTPathContext const&);
    // A path without a base: relative paths are relative to the app's www folder.
    static std::optional<Path> absolutePath(std::string_view h5Path, JTPathContext const&);

    // A file to write. A script path naming a file gives that file; one naming a folder (it
    // ends in "/", is a bare root, or is an existing folder) gives a file in it named as
    // `naming` says; an empty one gives a file in naming.folder. Nothing is created.
    static std::optional<Path> absolutePath(std::string_view h5Path, JTFileNaming const& naming, JTPathContext const&);
    static std::optional<Path> absolutePath(std::string_view h5Path, std::string_view prefix, std::string_view suffix,
                                            JTPathContext const&);
    static std::optional<Path> absolutePath(std::string_view h5Path, std::string_view prefix, std::string_view suffix,
                                            bool allowSameName, JTPathContext const&);

    // The script path of a file-system path inside a root ("_doc/a/b.txt"; a root itself gives
    // "_doc/"), the innermost root winning; none outside the roots.
    static std::optional<std::string> relativePath(Path const& sysPath, JTPathContext const&);
    static std::optional<std::string> sysPath2H5path(Path const& sysPath, JTPathContext const&);
    // The root holding a file-system path, the innermost winning; none outside the roots.
    static std::optional<JTScriptRoot> rootOf(Path const& sysPath, JTPathContext const&);

    // Whether a file-system path may be written for scripts: it lies inside "_doc",
    // "_documents" or "_downloads" (the root folder itself included, so that a script may unpack
    // into it) and not inside "_www".
    static bool allowsWritePath(Path const& sysPath, JTPathContext const&);

    // ".", ".." and repeated separators resolved lexically, no trailing separator; "" stays "".
    static std::string standardizingPath(std::string_view path);
    // Whether a script path names a file rather than a folder: not empty, no trailing "/", not
    // a bare root, and not ending in "." or "..".
    static bool isFile(std::string_view h5Path);
    // The URL up to and including the last "/" of its path, without query and fragment:
    // "http://h/a/b.html?x" gives "http://h/a/", "http://h" gives "http://h/". A text
    // without "/" gives "".
    static std::string getUpOneLevelUrl(std::string_view url);
    // The screen-scale variant of a file: "a/b.png" at scale 2 is "a/b@2x.png"; scales below
    // 2 leave the path as it is.
    static Path getRetainPath(Path const& path, int scale);
    // Makes the folder with any missing parents; an existing folder is success.
    static foundation::ErrorOr<void> ensureDirExist(Path const& folder);

    // Unique names: a path in the folder that nothing occupies and that no other call in this
    // process has answered, "<prefix><number>" with ".<ext>" when there is one.
    static Path uniquePathInPath(Path const& folder);
    // `create` makes the folder first; when that fails there is no path.
    static std::optional<Path> uniqueFileNameWithPrefix(std::string_view prefix, std::string_view ext,
                                                        Path const& folder, bool create);
    // In the app's "_doc"; none when the app has no documents folder.
    static std::optional<Path> uniqueNameInAppDocHasPrefix(std::string_view prefix, std::string_view suffix,
                                                           JTPathContext const&);

    // By the extension, ignoring case ("a.PNG" gives "image/png"); none for an unknown one.
    static std::optional<std::string> getMimeTypeFromPath(Path const& path);
};
