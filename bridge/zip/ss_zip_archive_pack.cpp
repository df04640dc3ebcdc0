#include "bridge/zip/ss_zip_archive.h"

#include "bridge/zip/deflated_file_source.h"

#include <zip.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using foundation::Error;
using foundation::ErrorOr;

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;
// Files up to this size are deflated by the archive's shared stream (deflated_file_source.h).
constexpr off_t kSmallFileSize = 1 << 20;

struct PackEntry {
    std::string name;
    fs::path source;
    bool directory { false };
};

Error packError(std::int64_t code, std::string message)
{
    return Error { kSSZipArchiveErrorDomain, code, std::move(message) };
}

ErrorOr<std::vector<PackEntry>> entriesOfDirectory(fs::path const& directory)
{
    std::error_code ec;
    std::vector<PackEntry> entries;
    // Links are neither followed nor packed: what an archive holds stays inside the folder.
    fs::recursive_directory_iterator it(directory, fs::directory_options::none, ec);
    if (ec)
        return packError(SSZipArchiveErrorCannotOpen, directory.string() + ": " + ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            return packError(SSZipArchiveErrorCannotOpen, it->path().string() + ": " + ec.message());
        auto const status = it->symlink_status(ec);
        auto name = it->path().lexically_relative(directory).generic_string();
        if (fs::is_directory(status))
            entries.push_back({ std::move(name), it->path(), true });
        else if (fs::is_regular_file(status))
            entries.push_back({ std::move(name), it->path(), false });
    }
    std::sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return entries;
}

// libzip writes no file for an archive without entries; an empty archive is its end record.
ErrorOr<void> writeEmptyArchive(fs::path const& zipPath)
{
    unsigned char const endRecord[22] = { 0x50, 0x4b, 0x05, 0x06 };
    int const fd = ::open(zipPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return packError(SSZipArchiveErrorCannotWrite, zipPath.string() + ": cannot create");
    bool const written = ::write(fd, endRecord, sizeof endRecord) == static_cast<ssize_t>(sizeof endRecord);
    bool const closed = ::close(fd) == 0;
    if (written && closed)
        return {};
    ::unlink(zipPath.c_str());
    return packError(SSZipArchiveErrorCannotWrite, zipPath.string() + ": cannot write");
}

ErrorOr<void> addEntry(zip_t* archive, PackEntry const& entry, TGZDeflater& deflater)
{
    struct stat info {};
    if (::stat(entry.source.c_str(), &info) != 0)
        return packError(SSZipArchiveErrorCannotOpen, entry.source.string() + ": cannot read");
    zip_int64_t index;
    if (entry.directory) {
        index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
        zip_source_t* source = info.st_size <= kSmallFileSize
            ? TGZDeflatedFileSource(archive, entry.source, info.st_mtime, deflater)
            : zip_source_file(archive, entry.source.c_str(), 0, -1);
        if (!source)
            return packError(SSZipArchiveErrorCannotOpen, entry.source.string() + ": " + zip_strerror(archive));
        index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            zip_source_free(source);
        // libzip's own default is the slowest level; 6 is zlib's balance, as other zip tools use.
        else if (zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, kDeflateLevel) != 0)
            return packError(SSZipArchiveErrorCannotWrite, entry.name + ": " + zip_strerror(archive));
    }
    if (index < 0)
        return packError(SSZipArchiveErrorCannotWrite, entry.name + ": " + zip_strerror(archive));
    auto const mode = (entry.directory ? S_IFDIR : S_IFREG) | (info.st_mode & 0777);
    if (zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16) != 0
        || zip_file_set_mtime(archive, index, info.st_mtime, 0) != 0)
        return packError(SSZipArchiveErrorCannotWrite, entry.name + ": " + zip_strerror(archive));
    return {};
}

ErrorOr<void> writeArchive(fs::path const& zipPath, std::vector<PackEntry> const& entries)
{
    if (entries.empty())
        return writeEmptyArchive(zipPath);
    int openError = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        auto message = zipPath.string() + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return packError(SSZipArchiveErrorCannotWrite, std::move(message));
    }
    // Used by the small files' sources until the archive is closed.
    TGZDeflater deflater(kDeflateLevel);
    for (auto const& entry : entries) {
        if (auto added = addEntry(archive, entry, deflater); !added) {
            zip_discard(archive);
            return added;
        }
    }
    // The archive is written to a temporary file and renamed into place here.
    if (zip_close(archive) != 0) {
        auto message = zipPath.string() + ": " + zip_strerror(archive);
        zip_discard(archive);
        return packError(SSZipArchiveErrorCannotWrite, std::move(message));
    }
    return {};
}

}

ErrorOr<void> SSZipArchive::createZipFileAtPath(Path const& zipPath, Path const& directory)
{
    auto entries = entriesOfDirectory(directory);
    if (!entries)
        return entries.error();
    return writeArchive(zipPath, *entries);
}

ErrorOr<void> SSZipArchive::createZipFileAtPath(Path const& zipPath, std::vector<Path> const& files)
{
    std::vector<PackEntry> entries;
    for (auto const& file : files) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            return packError(SSZipArchiveErrorCannotOpen, file.string() + ": not a file");
        entries.push_back({ file.filename().string(), file, false });
    }
    return writeArchive(zipPath, entries);
}
