/*
 * Reads a byte range of a file, writes bytes at a position after cutting the file there, and keeps
 * one range of a file as its whole new content. Each entry point opens the file through
 * FileDescriptor, so the descriptor is closed on every return. Reads and writes go through
 * readFully and writeFully, which repeat positioned pread and pwrite until the count is reached,
 * retrying on EINTR. Failures become foundation file errors built from errno and the path.
 * TGFileKeepRange cuts in place when the range starts at 0. Otherwise it streams the range in
 * chunks through copyRange into an AtomicFileWriter, which replaces the resolved file on commit.
 */
#include "bridge/file/file_range_io.h"

#include "platform/foundation/atomic_file_writer.h"
#include "platform/foundation/file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using foundation::FileOperation;
using Path = std::filesystem::path;

// The copy buffer is at most 1 MiB; a smaller range gets a buffer of exactly its size.
constexpr std::size_t kChunkSize = 1 << 20;

// Closes on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor const&) = delete;
    FileDescriptor& operator=(FileDescriptor const&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Must run right after the failing system call, before anything else can overwrite errno.
foundation::Error lastError(FileOperation operation, Path const& path)
{
    return foundation::fileError(errno, operation, path);
}

// -1 on failure; fewer bytes than asked only at the end of the file.
ssize_t readFully(int fd, std::uint8_t* buffer, std::size_t length, off_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        // Positioned reads leave the descriptor's own offset alone, so each pass asks for the
        // remainder at offset + done.
        auto got = ::pread(fd, buffer + done, length - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // Zero means end of file: the short count is returned rather than an error.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return ssize_t(done);
}

bool writeFully(int fd, std::uint8_t const* bytes, std::size_t length, off_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        auto put = ::pwrite(fd, bytes + done, length - done, offset + off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write that puts zero bytes also fails, so the loop cannot spin without progress.
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    return true;
}

// Appends up to `size` bytes from `offset` of the source.
foundation::ErrorOr<void> copyRange(int source, Path const& path, foundation::AtomicFileWriter& target, std::uint64_t size,
    std::uint64_t offset)
{
    // A zero size allocates an empty buffer and the loop below never runs.
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(size, kChunkSize)));
    std::uint64_t copied = 0;
    while (copied < size) {
        auto want = std::size_t(std::min<std::uint64_t>(size - copied, buffer.size()));
        auto got = readFully(source, buffer.data(), want, off_t(offset + copied));
        // A read failure is reported as a write failure on the source path, because the whole
        // operation changes that file.
        if (got < 0)
            return lastError(FileOperation::write, path);
        // The source ended before `size` bytes; the caller then extends the new file to `size`.
        if (got == 0)
            return {};
        if (auto appended = target.append(std::span(buffer.data(), std::size_t(got))); !appended)
            return appended.error();
        copied += std::uint64_t(got);
    }
    return {};
}

}

foundation::ErrorOr<foundation::Value::Bytes> TGFileReadRange(Path const& path, std::optional<TGFileByteRange> range)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    // fstat supplies the size that the requested range is clamped to.
    if (!fd || ::fstat(fd.get(), &info) != 0)
        return lastError(FileOperation::read, path);
    if (S_ISDIR(info.st_mode))
        return foundation::fileError(EISDIR, FileOperation::read, path);
    std::uint64_t const fileSize = std::uint64_t(info.st_size);
    std::uint64_t first = 0;
    std::uint64_t length = fileSize;
    if (range) {
        // A negative start or an inverted range yields empty bytes, not an error.
        if (range->first < 0 || range->last < range->first)
            return foundation::Value::Bytes {};
        first = std::uint64_t(range->first);
        // Both bounds are inclusive: first 10 and last 19 give a length of 10.
        length = std::uint64_t(range->last - range->first) + 1;
    }
    if (first >= fileSize)
        return foundation::Value::Bytes {};
    // Clamped to what the file holds: in a 100-byte file the range 90..199 allocates 10 bytes.
    foundation::Value::Bytes bytes(std::size_t(std::min(length, fileSize - first)));
    auto got = readFully(fd.get(), bytes.data(), bytes.size(), off_t(first));
    if (got < 0)
        return lastError(FileOperation::read, path);
    // Shrinks the result if the file got shorter between fstat and the read.
    bytes.resize(std::size_t(got));
    return bytes;
}

foundation::ErrorOr<std::uint64_t> TGFileWriteAt(Path const& path, std::span<std::uint8_t const> bytes, std::uint64_t position)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd)
        return lastError(FileOperation::write, path);
    // ftruncate cuts or zero-extends the file to `position` first, so nothing after the new bytes
    // survives. Writing 3 bytes at 5 into a 20-byte file leaves 8 bytes. The sync runs only after
    // both steps succeed.
    if (::ftruncate(fd.get(), off_t(position)) != 0 || !writeFully(fd.get(), bytes.data(), bytes.size(), off_t(position))
        || ::fsync(fd.get()) != 0)
        return lastError(FileOperation::write, path);
    return std::uint64_t(bytes.size());
}

foundation::ErrorOr<std::uint64_t> TGFileKeepRange(Path const& path, std::uint64_t size, std::uint64_t position)
{
    // Read-write access is needed only for the in-place truncate; for any other position the
    // source is only read.
    FileDescriptor source(::open(path.c_str(), (position == 0 ? O_RDWR : O_RDONLY) | O_CLOEXEC));
    struct stat info;
    if (!source || ::fstat(source.get(), &info) != 0)
        return lastError(FileOperation::write, path);
    if (position == 0) {
        // Cutting or extending in place loses nothing that should stay.
        if (::ftruncate(source.get(), off_t(size)) != 0 || ::fsync(source.get()) != 0)
            return lastError(FileOperation::write, path);
        return size;
    }
    // The kept bytes go to a new file beside the old one (the link's target, for a link), which
    // it replaces only when whole; it keeps the old one's permissions.
    std::error_code resolveError;
    auto target = std::filesystem::canonical(path, resolveError);
    if (resolveError)
        return foundation::fileError(resolveError.value(), FileOperation::write, path);
    // The new file takes the old one's low twelve mode bits: permissions plus the setuid, setgid
    // and sticky bits.
    auto writer = foundation::AtomicFileWriter::begin(target, std::filesystem::perms(info.st_mode & 07777));
    if (!writer)
        return writer.error();
    // Any return before commit leaves the original file as it was.
    if (auto copied = copyRange(source.get(), path, *writer, size, position); !copied)
        return copied.error();
    if (auto extended = writer->extendTo(size); !extended)
        return extended.error();
    if (auto committed = writer->commit(); !committed)
        return committed.error();
    // Answers the requested size, which after extendTo is the new length.
    return size;
}
