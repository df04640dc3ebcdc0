#include "bridge/zip/ss_zip_archive.h"

#include "bridge/zip/folder_chain.h"
#include "bridge/zip/zip_entry_path.h"

#include <zip.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using foundation::Error;
using foundation::ErrorOr;

namespace {

struct UnpackEntry {
    zip_uint64_t index { 0 };
    fs::path relative;
    bool directory { false };
    zip_uint64_t size { 0 };
    time_t mtime { 0 };
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

Error unpackError(std::int64_t code, std::string message)
{
    return Error { kSSZipArchiveErrorDomain, code, std::move(message) };
}

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Every entry, checked, before anything is written.
ErrorOr<std::vector<UnpackEntry>> plannedEntries(zip_t* archive, SSZipLimits const& limits)
{
    zip_int64_t const count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<zip_uint64_t>(count) > limits.maxEntries)
        return unpackError(SSZipArchiveErrorLimitExceeded, "too many entries: " + std::to_string(count));
    std::vector<UnpackEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE))
            return unpackError(SSZipArchiveErrorCorrupt, "unreadable entry " + std::to_string(index));
        std::string_view const name = stat.name;
        auto relative = TGZEntryPathInTarget(name);
        if (!relative || isLink(archive, index))
            return unpackError(SSZipArchiveErrorRefusedEntry, "refused entry: " + std::string(name));
        bool const directory = name.ends_with('/') || name.ends_with('\\');
        if (!directory && relative->empty())
            return unpackError(SSZipArchiveErrorRefusedEntry, "refused entry: " + std::string(name));
        if (stat.size > limits.maxUnpackedBytes - total)
            return unpackError(SSZipArchiveErrorLimitExceeded, "more than " + std::to_string(limits.maxUnpackedBytes) + " bytes");
        total += stat.size;
        time_t const mtime = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
        entries.push_back({ index, std::move(*relative), directory, stat.size, mtime });
    }
    return entries;
}

// The file for an entry, new in its open folder: nothing put at its name meanwhile (a link)
// is written through. An existing file is replaced with overwrite on (not rewritten: a hard
// link to a file elsewhere is not written through) and kept with it off (-1 without an error).
ErrorOr<int> createTarget(int folder, std::string const& leaf, fs::path const& target, bool overwrite)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(folder, leaf.c_str(), kFlags, 0644);
    if (fd >= 0 || errno != EEXIST)
        return fd >= 0 ? ErrorOr<int>(fd) : unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot create");
    struct stat info {};
    if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": not a file");
    if (!overwrite)
        return -1;
    if (::unlinkat(folder, leaf.c_str(), 0) != 0)
        return unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot replace");
    fd = ::openat(folder, leaf.c_str(), kFlags, 0644);
    if (fd < 0)
        return unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot create");
    return fd;
}

ErrorOr<void> writeEntry(zip_t* archive, UnpackEntry const& entry, int folder, fs::path const& target, bool overwrite,
    zip_uint64_t& budget)
{
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, entry.index, 0));
    if (!file)
        return unpackError(SSZipArchiveErrorCorrupt, target.string() + ": " + zip_strerror(archive));
    auto const created = createTarget(folder, entry.relative.filename().string(), target, overwrite);
    if (!created)
        return created.error();
    int const fd = *created;
    if (fd < 0)
        return {};
    char buffer[64 * 1024];
    zip_uint64_t written = 0;
    std::optional<Error> failure;
    while (!failure) {
        zip_int64_t const read = zip_fread(file.get(), buffer, sizeof buffer);
        if (read == 0)
            break;
        if (read < 0) {
            failure = unpackError(SSZipArchiveErrorCorrupt, target.string() + ": " + zip_file_strerror(file.get()));
        } else if (static_cast<zip_uint64_t>(read) > budget || written + read > entry.size) {
            // More data than the archive declared.
            failure = unpackError(SSZipArchiveErrorLimitExceeded, target.string() + ": larger than declared");
        } else if (::write(fd, buffer, static_cast<std::size_t>(read)) != read) {
            failure = unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot write");
        } else {
            written += read;
            budget -= read;
        }
    }
    if (!failure && entry.mtime > 0) {
        struct timespec const times[2] = { { 0, UTIME_OMIT }, { entry.mtime, 0 } };
        ::futimens(fd, times);
    }
    if (::close(fd) != 0 && !failure)
        failure = unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot write");
    // Closing checks the entry's checksum.
    if (zip_fclose(file.release()) != 0 && !failure)
        failure = unpackError(SSZipArchiveErrorCorrupt, target.string() + ": checksum mismatch");
    if (failure)
        return *failure;
    return {};
}

}

ErrorOr<void> SSZipArchive::unzipFileAtPath(Path const& zipPath, Path const& destination, bool overwrite,
    std::optional<std::string> const& password, SSZipLimits limits)
{
    int openError = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &openError));
    if (!archive)
        return unpackError(SSZipArchiveErrorCannotOpen, zipPath.string() + ": not a readable archive");
    if (password && zip_set_default_password(archive.get(), password->c_str()) != 0)
        return unpackError(SSZipArchiveErrorCannotOpen, zipPath.string() + ": " + zip_strerror(archive.get()));
    auto entries = plannedEntries(archive.get(), limits);
    if (!entries)
        return entries.error();

    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec || !fs::is_directory(destination))
        return unpackError(SSZipArchiveErrorCannotWrite, destination.string() + ": cannot make folder");
    // Folders are made below the destination one name at a time, never through a link or a file.
    auto folders = TGZFolderChain::open(destination, TGZFolderChain::Missing::make);
    if (!folders)
        return unpackError(SSZipArchiveErrorCannotWrite, folders.error().message);
    zip_uint64_t budget = limits.maxUnpackedBytes;
    for (auto const& entry : *entries) {
        auto const folder = folders->folder((entry.directory ? entry.relative : entry.relative.parent_path()).native());
        if (!folder)
            return unpackError(SSZipArchiveErrorCannotWrite, folder.error().message);
        if (entry.directory)
            continue;
        if (auto written = writeEntry(archive.get(), entry, *folder, destination / entry.relative, overwrite, budget); !written)
            return written;
    }
    return {};
}
