/*
 * Writes zip archives through libarchive into an atomic file. begin() creates the temporary output
 * and configures the archive; each add call writes a header and, for files, streams the bytes;
 * commit() closes the archive and moves the file into place. Output is libarchive's client: its
 * write callback appends every block to the atomic file and keeps the file's error. One entry
 * object and one read buffer are reused across entries.
 */
#include "bridge/zip/zip_archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <unistd.h>

using foundation::Error;
using foundation::ErrorOr;

namespace {

constexpr char kDomain[] = "TGZArchiveWriter";
// libarchive hands the output over in blocks of this size.
constexpr int kBlockSize = 64 * 1024;
// Files are read in pieces of at most this size; smaller ones whole.
constexpr std::size_t kReadSize = 1 << 20;

}

struct TGZArchiveWriter::Output {
    foundation::AtomicFileWriter file;
    std::optional<Error> error;

    // Returning -1 makes libarchive treat the write as failed, and the stored error lets failure()
    // report the file's own error.
    static la_ssize_t write(struct archive*, void* client, void const* bytes, std::size_t length)
    {
        auto* output = static_cast<Output*>(client);
        auto appended = output->file.append(std::span(static_cast<std::uint8_t const*>(bytes), length));
        if (!appended) {
            output->error = appended.error();
            return -1;
        }
        return static_cast<la_ssize_t>(length);
    }
};

ErrorOr<TGZArchiveWriter> TGZArchiveWriter::begin(std::filesystem::path const& target)
{
    auto file = foundation::AtomicFileWriter::begin(target);
    if (!file)
        return file.error();
    // The Output sits on the heap so the client pointer handed to libarchive stays valid when the
    // writer is moved out of this function.
    TGZArchiveWriter writer(std::make_unique<Output>(Output { std::move(*file), std::nullopt }));
    archive* a = writer.m_archive;
    // If the constructor got a null archive, failure() reports ENOMEM.
    if (!a || !writer.m_entry || archive_write_set_format_zip(a) != ARCHIVE_OK
        || archive_write_set_format_option(a, "zip", "compression-level", "6") != ARCHIVE_OK
        // Names are handed over as UTF-8 and stored unchanged, whatever the process's locale.
        || archive_write_set_format_option(a, "zip", "hdrcharset", "UTF-8") != ARCHIVE_OK
        || archive_write_set_bytes_per_block(a, kBlockSize) != ARCHIVE_OK
        // The last block is as long as what it holds: an archive ends with its directory.
        || archive_write_set_bytes_in_last_block(a, 1) != ARCHIVE_OK
        || archive_write_open2(a, writer.m_output.get(), nullptr, &Output::write, nullptr, nullptr) != ARCHIVE_OK)
        return writer.failure(target.string());
    return writer;
}

TGZArchiveWriter::TGZArchiveWriter(std::unique_ptr<Output> output)
    : m_output(std::move(output))
    , m_archive(archive_write_new())
    , m_entry(archive_entry_new())
{
}

// The moved-from writer is left with null handles, so its destructor frees nothing twice.
TGZArchiveWriter::TGZArchiveWriter(TGZArchiveWriter&& other) noexcept
    : m_output(std::move(other.m_output))
    , m_archive(std::exchange(other.m_archive, nullptr))
    , m_entry(std::exchange(other.m_entry, nullptr))
    , m_buffer(std::move(other.m_buffer))
{
}

TGZArchiveWriter::~TGZArchiveWriter()
{
    // Freeing an archive not yet closed closes it, writing its end into the temporary file
    // that the output's writer then removes.
    if (m_archive)
        archive_write_free(m_archive);
    if (m_entry)
        archive_entry_free(m_entry);
}

// An error recorded by the write callback wins, because libarchive itself only saw a -1 return.
Error TGZArchiveWriter::failure(std::string const& what) const
{
    if (m_output && m_output->error)
        return *m_output->error;
    char const* reason = m_archive ? archive_error_string(m_archive) : nullptr;
    return Error { kDomain, m_archive ? archive_errno(m_archive) : ENOMEM, what + ": " + (reason ? reason : "cannot write") };
}

ErrorOr<void> TGZArchiveWriter::writeHeader(std::string const& name, struct stat const& info)
{
    // The shared entry is cleared first so no field of the previous entry carries over.
    archive_entry_clear(m_entry);
    archive_entry_set_pathname_utf8(m_entry, name.c_str());
    // Anything that is not a folder is recorded as a regular file.
    archive_entry_set_filetype(m_entry, S_ISDIR(info.st_mode) ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(m_entry, info.st_mode & 0777);
    archive_entry_set_uid(m_entry, info.st_uid);
    archive_entry_set_gid(m_entry, info.st_gid);
    archive_entry_set_mtime(m_entry, info.st_mtime, 0);
    // Only regular files are given a size.
    if (S_ISREG(info.st_mode))
        archive_entry_set_size(m_entry, info.st_size);
    if (archive_write_header(m_archive, m_entry) != ARCHIVE_OK)
        return failure(name);
    return {};
}

ErrorOr<void> TGZArchiveWriter::addFolder(std::string const& name, struct stat const& info)
{
    return writeHeader(name, info);
}

ErrorOr<void> TGZArchiveWriter::addFile(std::string const& name, int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Error { kDomain, errno, name + ": cannot read" };
    if (!S_ISREG(info.st_mode))
        return Error { kDomain, EINVAL, name + ": not a file" };
    if (auto written = writeHeader(name, info); !written)
        return written;
    auto remaining = static_cast<std::size_t>(info.st_size);
    // The buffer only grows. A 300-byte file needs 300 bytes; a later 5 MiB file grows the buffer
    // to 1 MiB and is read in five pieces.
    m_buffer.resize(std::max(m_buffer.size(), std::min(remaining, kReadSize)));
    while (remaining > 0) {
        ssize_t const count = ::read(fd, m_buffer.data(), std::min(remaining, m_buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Error { kDomain, errno, name + ": cannot read" };
        // A file that shrank since it was added ends where it ends.
        if (count == 0)
            break;
        // A short write from libarchive counts as a failure.
        if (archive_write_data(m_archive, m_buffer.data(), static_cast<std::size_t>(count)) != count)
            return failure(name);
        remaining -= static_cast<std::size_t>(count);
    }
    return {};
}

ErrorOr<void> TGZArchiveWriter::commit()
{
    // Closing writes the central directory, and only after that does the file take the target's
    // name.
    if (archive_write_close(m_archive) != ARCHIVE_OK)
        return failure("closing the archive");
    return m_output->file.commitWithoutReplacing();
}
