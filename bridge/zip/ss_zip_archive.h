#pragma once

// The runtime's zip archiver. Archives are written front to back (zip_archive_writer.h) and
// read with libzip. Archives hold UTF-8 names (flagged as such), "/" separators, Unix
// permissions and modification times; files are deflated at zlib's level 6. Unpacked files
// get default permissions and the archive's modification times.
//
// Packing never follows links: a link inside the packed folder is left out, so an archive
// holds only what lies inside the folder. Empty folders become "name/" entries, and entries
// are in the order of their names. Files are reached by name from their open folder
// (folder_chain.h). Archives are written to a temporary file beside the target and take its
// name when complete, never replacing a file put there meanwhile, so a failure leaves no
// archive behind.
//
// Unpacking checks the whole archive before it writes anything (zip_unpack_plan.h): more
// entries than limits.maxEntries, more bytes than limits.maxUnpackedBytes as declared (and
// each entry is held to its declared size as it is written), a name that would leave the
// target or an entry that is a link fails it. Folders are made first, then the files, by a
// few threads when there are many; entries of one name are written in order, so the last
// wins. Nothing is written through a link already inside the target. With overwrite off an
// existing file is kept.
//
// Static members; safe from any thread, and each call returns only when all its threads are
// done. Calls on the same paths race as the file system does.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr char kSSZipArchiveErrorDomain[] = "SSZipArchiveErrorDomain";
enum SSZipArchiveErrorCode : std::int64_t {
    SSZipArchiveErrorCannotOpen = 1,
    SSZipArchiveErrorCannotWrite = 2,
    SSZipArchiveErrorRefusedEntry = 3,
    SSZipArchiveErrorLimitExceeded = 4,
    SSZipArchiveErrorCorrupt = 5,
};

struct SSZipLimits {
    static constexpr std::uint64_t kDefaultMaxEntries = 65536;
    static constexpr std::uint64_t kDefaultMaxUnpackedBytes = std::uint64_t(1) << 30;

    std::uint64_t maxEntries { kDefaultMaxEntries };
    std::uint64_t maxUnpackedBytes { kDefaultMaxUnpackedBytes };
};

class SSZipArchive {
public:
    using Path = std::filesystem::path;

    SSZipArchive() = delete;

    // createZipFileAtPath:withContentsOfDirectory:: the folder's contents, named relative to it.
    static foundation::ErrorOr<void> createZipFileAtPath(Path const& zipPath, Path const& directory);
    // createZipFileAtPath:withFilesAtPaths:: each file under its own name.
    static foundation::ErrorOr<void> createZipFileAtPath(Path const& zipPath, std::vector<Path> const& files);

    // unzipFileAtPath:toDestination:overwrite:password:error:. The destination is made when
    // missing.
    static foundation::ErrorOr<void> unzipFileAtPath(Path const& zipPath, Path const& destination, bool overwrite,
        std::optional<std::string> const& password, SSZipLimits limits = {});
};
