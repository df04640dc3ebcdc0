#include "bridge/zip/ss_zip_archive.h"

#include "bridge/zip/folder_chain.h"
#include "bridge/zip/shared_zip_archive.h"
#include "bridge/zip/zip_unpack_plan.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unistd.h>

namespace fs = std::filesystem;
using foundation::Error;
using foundation::ErrorOr;

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Creating files is mostly the file system's work, and it runs side by side for files written
// from several threads. A thread pays for itself only with a few hundred files to write.
constexpr std::size_t kFilesPerWriter = 256;
constexpr std::size_t kMostWriters = 4;

Error unpackError(std::int64_t code, std::string message)
{
    return Error { kSSZipArchiveErrorDomain, code, std::move(message) };
}

ErrorOr<Archive> openArchive(fs::path const& zipPath, std::optional<std::string> const& password)
{
    int openError = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &openError));
    if (!archive)
        return unpackError(SSZipArchiveErrorCannotOpen, zipPath.string() + ": not a readable archive");
    if (password && zip_set_default_password(archive.get(), password->c_str()) != 0)
        return unpackError(SSZipArchiveErrorCannotOpen, zipPath.string() + ": " + zip_strerror(archive.get()));
    return archive;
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

// Each buffer is checked before it is written, and a small entry is read whole, its checksum
// included, before its file is made: a damaged one leaves no file.
ErrorOr<void> writeEntry(TGZSharedArchive& shared, TGZUnpackEntry const& entry, int folder, fs::path const& target, bool overwrite)
{
    TGZEntryReader reader(shared, entry.index);
    char buffer[64 * 1024];
    int fd = -1;
    zip_uint64_t written = 0;
    std::optional<Error> failure;
    do {
        auto const filled = reader.fill(buffer, sizeof buffer);
        if (!filled) {
            failure = unpackError(SSZipArchiveErrorCorrupt, target.string() + ": " + reader.error());
        } else if (written + *filled > entry.size) {
            // More data than the archive declared: the declared sizes are what the limits held.
            failure = unpackError(SSZipArchiveErrorLimitExceeded, target.string() + ": larger than declared");
        } else if (fd < 0) {
            auto const created = createTarget(folder, entry.relative.filename().string(), target, overwrite);
            if (!created)
                return created.error();
            fd = *created;
            if (fd < 0)
                return {};
        }
        if (failure)
            break;
        if (*filled > 0 && ::write(fd, buffer, *filled) != static_cast<ssize_t>(*filled))
            failure = unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot write");
        written += *filled;
    } while (!failure && !reader.ended());
    // Failed before its file was made.
    if (fd < 0)
        return *failure;
    if (!failure && entry.mtime > 0) {
        struct timespec const times[2] = { { 0, UTIME_OMIT }, { entry.mtime, 0 } };
        ::futimens(fd, times);
    }
    if (::close(fd) != 0 && !failure)
        failure = unpackError(SSZipArchiveErrorCannotWrite, target.string() + ": cannot write");
    if (failure)
        return *failure;
    return {};
}

// Makes the folder of every entry, in the archive's order, one name at a time below the
// destination and never through a link or a file.
ErrorOr<void> makeFolders(std::vector<TGZUnpackEntry> const& entries, fs::path const& destination)
{
    auto folders = TGZFolderChain::open(destination, TGZFolderChain::Missing::make);
    if (!folders)
        return unpackError(SSZipArchiveErrorCannotWrite, folders.error().message);
    for (auto const& entry : entries) {
        auto const folder = folders->folder((entry.directory ? entry.relative : entry.relative.parent_path()).native());
        if (!folder)
            return unpackError(SSZipArchiveErrorCannotWrite, folder.error().message);
    }
    return {};
}

struct Share {
    std::vector<TGZUnpackEntry const*> files;
    std::optional<Error> failure;
};

// Files shared out by folder, each folder's in the archive's order: one thread per folder
// keeps the file system's lock on a folder with one writer, and entries of one name are
// written in order. A new folder goes to the share with the fewest files so far.
std::vector<Share> sharedOut(std::vector<TGZUnpackEntry> const& entries)
{
    std::size_t files = 0;
    std::unordered_map<std::string, Share*> shareOf;
    for (auto const& entry : entries) {
        if (!entry.directory) {
            ++files;
            shareOf.try_emplace(entry.relative.parent_path().native(), nullptr);
        }
    }
    std::size_t const threads = std::max(1u, std::thread::hardware_concurrency());
    std::size_t const most = std::max<std::size_t>(1, std::min({ kMostWriters, threads, shareOf.size() }));
    std::vector<Share> shares(std::clamp<std::size_t>(files / kFilesPerWriter, 1, most));
    for (auto const& entry : entries) {
        if (entry.directory)
            continue;
        auto& share = shareOf[entry.relative.parent_path().native()];
        if (!share)
            share = &*std::min_element(shares.begin(), shares.end(), [](auto const& a, auto const& b) { return a.files.size() < b.files.size(); });
        share->files.push_back(&entry);
    }
    return shares;
}

// Writes a share's files in the archive's order, until one fails or another share did.
void writeShare(TGZSharedArchive& archive, Share& share, fs::path const& destination, bool overwrite, std::atomic<bool>& failed)
{
    auto folders = TGZFolderChain::open(destination, TGZFolderChain::Missing::make);
    if (!folders) {
        share.failure = unpackError(SSZipArchiveErrorCannotWrite, folders.error().message);
        failed = true;
        return;
    }
    for (auto const* entry : share.files) {
        if (failed)
            return;
        auto const folder = folders->folder(entry->relative.parent_path().native());
        auto written = folder ? writeEntry(archive, *entry, *folder, destination / entry->relative, overwrite)
                              : ErrorOr<void>(unpackError(SSZipArchiveErrorCannotWrite, folder.error().message));
        if (!written) {
            share.failure = std::move(written).error();
            failed = true;
            return;
        }
    }
}

}

ErrorOr<void> SSZipArchive::unzipFileAtPath(Path const& zipPath, Path const& destination, bool overwrite,
    std::optional<std::string> const& password, SSZipLimits limits)
{
    auto archive = openArchive(zipPath, password);
    if (!archive)
        return archive.error();
    auto entries = TGZPlanUnpacking(archive->get(), limits);
    if (!entries)
        return entries.error();

    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec || !fs::is_directory(destination))
        return unpackError(SSZipArchiveErrorCannotWrite, destination.string() + ": cannot make folder");
    if (auto made = makeFolders(*entries, destination); !made)
        return made;

    auto shares = sharedOut(*entries);
    TGZSharedArchive shared(archive->get());
    std::atomic<bool> failed { false };
    std::vector<std::thread> writers;
    std::vector<Share*> here { &shares.front() };
    for (auto it = shares.begin() + 1; it != shares.end(); ++it) {
        try {
            writers.emplace_back(writeShare, std::ref(shared), std::ref(*it), std::cref(destination), overwrite, std::ref(failed));
        } catch (std::system_error const&) {
            // No thread to be had: this one writes the share too.
            here.push_back(&*it);
        }
    }
    for (auto* share : here)
        writeShare(shared, *share, destination, overwrite, failed);
    for (auto& writer : writers)
        writer.join();
    for (auto const& share : shares) {
        if (share.failure)
            return *share.failure;
    }
    return {};
}
