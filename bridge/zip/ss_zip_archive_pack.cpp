/*
 * Packs a folder, or a list of files, into an archive through TGZArchiveWriter. For a folder, the
 * contents are first listed by descending through descriptors without following links, then sorted
 * by name, then written. Folders are written from the stat taken when they were listed, and files
 * are opened by leaf name from their parent, reached through a TGZFolderChain. writeArchive wraps
 * either kind of packing in begin and commit, and every failure becomes an SSZipArchive error.
 */
#include "bridge/zip/ss_zip_archive.h"

#include "bridge/zip/folder_chain.h"
#include "bridge/zip/zip_archive_writer.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using foundation::Error;
using foundation::ErrorOr;

namespace {

struct PackEntry {
    // Relative to the packed folder, "/" between names.
    std::string name;
    // Folders only: their permissions and time, from when they were listed.
    std::optional<struct stat> folder;
};

Error packError(std::int64_t code, std::string message)
{
    return Error { kSSZipArchiveErrorDomain, code, std::move(message) };
}

// Closes a descriptor when it goes.
struct OpenFile {
    // A negative fd, from a failed open, is not closed.
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Appends what the open folder holds, folders followed by their contents. Links are neither
// followed nor packed: what an archive holds stays inside the folder. Takes the descriptor.
ErrorOr<void> listFolder(int fd, std::string const& prefix, fs::path const& root, std::vector<PackEntry>& entries)
{
    // fdopendir takes the descriptor, so it is closed here only when that call fails, and
    // otherwise by closedir.
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return packError(SSZipArchiveErrorCannotOpen, (root / prefix).string() + ": cannot list");
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
    // readdir returns null both at the end and on error, so errno is cleared before each call and
    // checked after the loop.
    errno = 0;
    while (dirent const* item = ::readdir(folder)) {
        std::string_view const leaf = item->d_name;
        if (leaf == "." || leaf == "..")
            continue;
        auto type = item->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(::dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return packError(SSZipArchiveErrorCannotOpen, (root / prefix / leaf).string() + ": cannot read");
            // Anything neither a folder nor a regular file, a FIFO for example, becomes DT_LNK and
            // is left out below, like any other such type.
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
        }
        std::string name = prefix + std::string(leaf);
        if (type == DT_REG) {
            entries.push_back({ std::move(name), std::nullopt });
        } else if (type == DT_DIR) {
            // O_NOFOLLOW makes a folder that was replaced by a link after readdir fail to open
            // instead of being listed.
            int const child = ::openat(::dirfd(folder), item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat info {};
            if (child < 0 || ::fstat(child, &info) != 0) {
                if (child >= 0)
                    ::close(child);
                return packError(SSZipArchiveErrorCannotOpen, (root / name).string() + ": cannot list");
            }
            // The folder is appended before its contents, with the stat of the descriptor just
            // opened.
            entries.push_back({ name, info });
            if (auto listed = listFolder(child, name + "/", root, entries); !listed)
                return listed;
        }
        errno = 0;
    }
    if (errno != 0)
        return packError(SSZipArchiveErrorCannotOpen, (root / prefix).string() + ": cannot list");
    return {};
}

// Everything below the folder, in the order of the names.
ErrorOr<std::vector<PackEntry>> listedEntries(TGZFolderChain& chain, fs::path const& directory)
{
    auto const root = chain.folder("");
    // A second descriptor to the root is opened, since listFolder takes and closes the one it is
    // given while the chain keeps its own.
    int const top = root ? ::openat(*root, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (top < 0)
        return packError(SSZipArchiveErrorCannotOpen, directory.string() + ": cannot list");
    std::vector<PackEntry> entries;
    if (auto listed = listFolder(top, "", directory, entries); !listed)
        return listed.error();
    // Names are compared in byte order: "a" precedes "a/c", but "a-b" falls between them, so one
    // folder's files are not always adjacent.
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return entries;
}

ErrorOr<void> packEntries(TGZArchiveWriter& writer, TGZFolderChain& chain, std::vector<PackEntry> const& entries,
    fs::path const& directory)
{
    for (auto const& entry : entries) {
        if (entry.folder) {
            if (auto added = writer.addFolder(entry.name, *entry.folder); !added)
                return packError(SSZipArchiveErrorCannotWrite, added.error().message);
            continue;
        }
        // Each file is opened by its name in its open folder; one that became a link is refused.
        auto const slash = entry.name.rfind('/');
        auto const leaf = slash == std::string::npos ? entry.name : entry.name.substr(slash + 1);
        // A top-level file has no slash and is opened in the root.
        auto parent = chain.folder(slash == std::string::npos ? std::string_view() : std::string_view(entry.name).substr(0, slash));
        if (!parent)
            return packError(SSZipArchiveErrorCannotOpen, parent.error().message);
        // O_NONBLOCK keeps the open from waiting when the name has become a FIFO.
        OpenFile const file { ::openat(*parent, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };
        if (file.fd < 0)
            return packError(SSZipArchiveErrorCannotOpen, (directory / entry.name).string() + ": cannot read");
        if (auto added = writer.addFile(entry.name, file.fd); !added)
            return packError(SSZipArchiveErrorCannotWrite, added.error().message);
    }
    return {};
}

ErrorOr<void> packFiles(TGZArchiveWriter& writer, std::vector<fs::path> const& files)
{
    for (auto const& path : files) {
        // Unlike the folder walk, this open follows links.
        OpenFile const file { ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) };
        if (file.fd < 0)
            return packError(SSZipArchiveErrorCannotOpen, path.string() + ": cannot read");
        // Only the last name is kept, so files from different folders that share a name become
        // entries of one name.
        if (auto added = writer.addFile(path.filename().string(), file.fd); !added)
            return packError(SSZipArchiveErrorCannotOpen, added.error().message);
    }
    return {};
}

template<class Pack>
ErrorOr<void> writeArchive(fs::path const& zipPath, Pack const& pack)
{
    auto writer = TGZArchiveWriter::begin(zipPath);
    if (!writer)
        return packError(SSZipArchiveErrorCannotWrite, writer.error().message);
    // The packing's own error is returned as it is; only begin and commit failures are wrapped as
    // CannotWrite.
    if (auto packed = pack(*writer); !packed)
        return packed;
    if (auto committed = writer->commit(); !committed)
        return packError(SSZipArchiveErrorCannotWrite, committed.error().message);
    return {};
}

}

ErrorOr<void> SSZipArchive::createZipFileAtPath(Path const& zipPath, Path const& directory)
{
    // With Missing::fail, a missing folder is an error and is not made.
    auto chain = TGZFolderChain::open(directory, TGZFolderChain::Missing::fail);
    if (!chain)
        return packError(SSZipArchiveErrorCannotOpen, chain.error().message);
    // Listed before the archive's temporary file exists, which may lie inside the folder.
    auto entries = listedEntries(*chain, directory);
    if (!entries)
        return entries.error();
    return writeArchive(zipPath, [&](TGZArchiveWriter& writer) { return packEntries(writer, *chain, *entries, directory); });
}

ErrorOr<void> SSZipArchive::createZipFileAtPath(Path const& zipPath, std::vector<Path> const& files)
{
    return writeArchive(zipPath, [&](TGZArchiveWriter& writer) { return packFiles(writer, files); });
}
