// Zip entry names: a name is refused or lands inside the target folder.
#include "bridge/zip/zip_entry_path.h"
#include "fuzz/fuzz_target.h"

VX_FUZZ_TARGET(zip_entry_path)
{
    // Empty means the name was refused. Nothing further is checked then.
    auto path = TGZEntryPathInTarget(fuzz::textOf(input));
    if (!path)
        return;
    VX_FUZZ_CHECK(path->is_relative());
    VX_FUZZ_CHECK(!path->has_root_name() && !path->has_root_directory());
    // With no ".", ".." or empty component, the path is already normal and cannot climb.
    for (auto const& component : *path) {
        VX_FUZZ_CHECK(component != "..");
        VX_FUZZ_CHECK(component != ".");
        VX_FUZZ_CHECK(!component.empty());
    }
    auto target = std::filesystem::path("/target");
    // The join is purely lexical under a fixed root and never touches the filesystem. For example,
    // "a/b" gives /target/a/b, and relative to the target that is "a/b".
    auto joined = (target / *path).lexically_normal();
    auto relative = joined.lexically_relative(target);
    VX_FUZZ_CHECK(!relative.empty() && *relative.begin() != "..");
}

VX_FUZZ_SEEDS(zip_entry_path)
{
    // The seeds cover backslashes, a bare dot, a drive letter, an absolute path and doubled
    // slashes.
    return { fuzz::bytesOf("folder/file.txt"), fuzz::bytesOf("a\\b\\..\\c"), fuzz::bytesOf("./"),
        fuzz::bytesOf("C:/windows"), fuzz::bytesOf("/etc/passwd"), fuzz::bytesOf("a/./b//c") };
}
