/*
 * Measures a path on disk. For a directory, its items are listed, either recursively or one level
 * deep, and each item's attributes are looked up and tallied into directory, file and byte counts.
 * A non-directory is tallied alone.
 */
#include "runtime/paths/jt_fs_util.h"

#include "platform/foundation/file_manager.h"

using foundation::FileAttributes;

namespace {

void count(FileAttributes const& attributes, JTFolderSize& total)
{
    // Items of any other type add nothing to the totals.
    if (attributes.type == FileAttributes::Type::directory) {
        ++total.dirCount;
    } else if (attributes.type == FileAttributes::Type::regular) {
        ++total.fileCount;
        total.size += attributes.size;
    }
}

}

std::uint64_t JTFSUtil::folderSizeAtPath(Path const& path)
{
    return folderSizeAtPath(path, true).size;
}

JTFolderSize JTFSUtil::folderSizeAtPath(Path const& path, bool deep)
{
    auto& files = foundation::NSFileManager::defaultManager();
    JTFolderSize total;
    auto top = files.attributesOfItemAtPath(path);
    // A path whose attributes cannot be read gives all zeros.
    if (!top)
        return total;
    if (top->type != FileAttributes::Type::directory) {
        count(*top, total);
        return total;
    }
    auto items = deep ? files.subpathsOfDirectoryAtPath(path) : files.contentsOfDirectoryAtPath(path);
    if (!items)
        return total;
    for (auto const& item : *items) {
        // An item that cannot be looked up, for instance one removed after listing, is skipped.
        if (auto attributes = files.attributesOfItemAtPath(path / item))
            count(*attributes, total);
    }
    return total;
}
