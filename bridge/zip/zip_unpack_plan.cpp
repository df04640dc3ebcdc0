/*
 * Reads each entry's stat from a libzip archive and turns it into an unpack entry. It stops at the
 * first entry that breaks a rule, so the caller gets either a full plan or a single error.
 */
#include "bridge/zip/zip_unpack_plan.h"

#include "bridge/zip/zip_entry_path.h"

#include <string>
#include <sys/stat.h>

using foundation::Error;
using foundation::ErrorOr;

namespace {

Error planError(std::int64_t code, std::string message)
{
    return Error { kSSZipArchiveErrorDomain, code, std::move(message) };
}

// Links are recognised only on Unix-made entries, where the high 16 bits of the external
// attributes hold the file mode. Unreadable attributes count as not a link.
bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

}

ErrorOr<std::vector<TGZUnpackEntry>> TGZPlanUnpacking(zip_t* archive, SSZipLimits const& limits)
{
    zip_int64_t const count = zip_get_num_entries(archive, 0);
    // A negative count from libzip is reported as over the limit as well.
    if (count < 0 || static_cast<zip_uint64_t>(count) > limits.maxEntries)
        return planError(SSZipArchiveErrorLimitExceeded, "too many entries: " + std::to_string(count));
    std::vector<TGZUnpackEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE))
            return planError(SSZipArchiveErrorCorrupt, "unreadable entry " + std::to_string(index));
        std::string_view const name = stat.name;
        auto relative = TGZEntryPathInTarget(name);
        if (!relative || isLink(archive, index))
            return planError(SSZipArchiveErrorRefusedEntry, "refused entry: " + std::string(name));
        // A trailing separator marks a folder. A file whose name reduces to nothing, such as "./",
        // is refused.
        bool const directory = name.ends_with('/') || name.ends_with('\\');
        if (!directory && relative->empty())
            return planError(SSZipArchiveErrorRefusedEntry, "refused entry: " + std::string(name));
        // Comparing against the remaining room keeps the total from overflowing. For example, with
        // a 1 GiB limit and 900 MiB already taken, a 200 MiB entry is refused.
        if (stat.size > limits.maxUnpackedBytes - total)
            return planError(SSZipArchiveErrorLimitExceeded, "more than " + std::to_string(limits.maxUnpackedBytes) + " bytes");
        total += stat.size;
        time_t const mtime = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
        entries.push_back({ index, std::move(*relative), directory, stat.size, mtime });
    }
    return entries;
}
