// Script paths over a scratch sandbox with links out of a root: a path maps to nothing or to a
// path inside one of the roots, as written and with its links resolved; so does a file to
// write. "@" in the input stands for the sandbox's home, so absolute paths reach it.
#include "fuzz/fuzz_target.h"
#include "platform/foundation/sandbox.h"
#include "runtime/paths/jt_path_util.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ScratchTree {
    foundation::TemporarySandbox sandbox;
    fs::path home { sandbox.sandbox().home() };
    JTPathContext context { home / "app/www", home / "Library/Runtime/apps/demo/doc" };
    std::vector<fs::path> roots;

    ScratchTree()
    {
        for (auto const& file : { context.wwwPath / "index.html", context.wwwPath / "sub/page.html",
                 context.documentPath / "inner/b.txt", JTPathUtil::runtimeDocumentPath() / "x.txt",
                 JTPathUtil::runtimeDownloadPath() / "d.bin", home / "outside/secret.txt" }) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "x";
        }
        fs::create_symlink(home / "outside", context.documentPath / "out");
        fs::create_symlink(home / "nowhere", context.documentPath / "dangling");
        fs::create_symlink(context.documentPath / "inner", context.documentPath / "alias");
        fs::create_symlink(home / "outside/secret.txt", context.wwwPath / "sub/secret");
        roots = { context.wwwPath, context.documentPath, JTPathUtil::runtimeDocumentPath(), JTPathUtil::runtimeDownloadPath() };
    }
};

ScratchTree& scratchTree()
{
    static ScratchTree tree;
    return tree;
}

bool isWithin(fs::path const& path, fs::path const& root)
{
    auto relative = path.lexically_relative(root);
    return !relative.empty() && (relative == "." || *relative.begin() != "..");
}

void checkInsideARoot(std::optional<fs::path> const& mapped)
{
    if (!mapped)
        return;
    auto& tree = scratchTree();
    bool lexically = false;
    bool resolved = false;
    std::error_code error;
    auto real = fs::weakly_canonical(*mapped, error);
    // A path too long to resolve is one the system refuses to open as well.
    bool const unopenable = error == std::errc::filename_too_long;
    for (auto const& root : tree.roots) {
        lexically = lexically || isWithin(*mapped, root);
        resolved = resolved || unopenable || (!error && isWithin(real, fs::weakly_canonical(root)));
    }
    VX_FUZZ_CHECK(lexically);
    VX_FUZZ_CHECK(resolved);
    VX_FUZZ_CHECK(mapped->lexically_normal() == *mapped);
    VX_FUZZ_CHECK(!mapped->string().ends_with('/'));
}

}

VX_FUZZ_TARGET(script_path)
{
    auto& tree = scratchTree();
    std::string path;
    for (char c : fuzz::textOf(input))
        path += c == '@' ? tree.home.string() : std::string(1, c);
    checkInsideARoot(JTPathUtil::absolutePath(path, tree.context));
    checkInsideARoot(JTPathUtil::absolutePath(path, "fuzz", "txt", false, tree.context));
    checkInsideARoot(JTPathUtil::h5Path2SysPath(path, "_www/sub/page.html", tree.context));
    checkInsideARoot(JTPathUtil::h5Path2SysPath(path, "file://" + (tree.context.wwwPath / "index.html").string(), tree.context));
}

VX_FUZZ_SEEDS(script_path)
{
    return { fuzz::bytesOf("_www/index.html"), fuzz::bytesOf("_doc/out/secret.txt"), fuzz::bytesOf("_doc/alias/b.txt"),
        fuzz::bytesOf("_doc/../../x"), fuzz::bytesOf("file://@/Library/Runtime/apps/demo/doc/inner"),
        fuzz::bytesOf("@/outside/secret.txt"), fuzz::bytesOf("sub/secret"), fuzz::bytesOf("_downloads/"),
        fuzz::bytesOf("_documents/x.txt/..") };
}
