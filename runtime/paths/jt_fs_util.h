#pragma once

// Sizes of folders on disk. Links are never followed: a link is neither measured nor counted,
// and a path that is itself a link measures nothing. Static members, safe from any thread;
// the tree may change while it is measured, as on the device.

#include <cstdint>
#include <filesystem>

struct JTFolderSize {
    // Bytes of the regular files.
    std::uint64_t size { 0 };
    std::uint64_t dirCount { 0 };
    std::uint64_t fileCount { 0 };

    bool operator==(JTFolderSize const&) const = default;
};

class JTFSUtil {
public:
    using Path = std::filesystem::path;

    JTFSUtil() = delete;

    // Every regular file below the folder; a regular file measures itself.
    static std::uint64_t folderSizeAtPath(Path const& path);
    // `deep`: everything below the folder; otherwise only the items directly inside it (its
    // folders are counted, not entered). The folder itself is not counted; a regular file
    // counts as one file of its size; a missing path measures nothing.
    static JTFolderSize folderSizeAtPath(Path const& path, bool deep);
};
