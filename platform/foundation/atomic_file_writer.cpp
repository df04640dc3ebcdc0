/*
 * Bytes go to a hidden temporary made by mkostemp in the target's own folder, so the final rename
 * stays on one file system. A failed write, sync, close or rename goes through failed, which
 * closes and unlinks the temporary before making the error; the destructor does the same for a
 * writer never committed. An m_fd of -1 marks a writer that was moved from, failed or committed,
 * and each writing call checks it first.
 */
#include "platform/foundation/atomic_file_writer.h"

#include "platform/foundation/file_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace foundation {

ErrorOr<AtomicFileWriter> AtomicFileWriter::begin(std::filesystem::path target, std::filesystem::perms permissions)
{
    auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // For "out/a.mp4" this is "out/.a.mp4.XXXXXX"; mkostemp overwrites the X's inside this string.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fileError(errno, FileOperation::write, target);
    return AtomicFileWriter(std::move(target), std::move(temporary), fd, permissions);
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary, int fd,
    std::filesystem::perms permissions)
    : m_target(std::move(target))
    , m_temporary(std::move(temporary))
    , m_fd(fd)
    , m_permissions(permissions)
{
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : m_target(std::move(other.m_target))
    , m_temporary(std::exchange(other.m_temporary, {}))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_permissions(other.m_permissions)
{
}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_permissions = other.m_permissions;
    }
    return *this;
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

Error AtomicFileWriter::failed(int errnoValue)
{
    discard();
    // A write that returns 0 can leave errno at 0; EIO is reported then, so the error always has a
    // cause.
    return fileError(errnoValue ? errnoValue : EIO, FileOperation::write, m_target);
}

ErrorOr<void> AtomicFileWriter::append(std::span<std::uint8_t const> bytes)
{
    if (m_fd < 0)
        return fileError(EBADF, FileOperation::write, m_target);
    while (!bytes.empty()) {
        auto written = ::write(m_fd, bytes.data(), bytes.size());
        // A write cut short by a signal is retried; a partial write advances the span and loops
        // for the rest.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed(errno);
        bytes = bytes.subspan(std::size_t(written));
    }
    return {};
}

ErrorOr<void> AtomicFileWriter::extendTo(std::uint64_t size)
{
    if (m_fd < 0)
        return fileError(EBADF, FileOperation::write, m_target);
    off_t const end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0)
        return failed(errno);
    if (static_cast<std::uint64_t>(end) >= size)
        return {};
    // ftruncate leaves the offset at the old end, so it is moved: 10 bytes appended and then
    // extendTo(100) put the next append at byte 100.
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 || ::lseek(m_fd, 0, SEEK_END) < 0)
        return failed(errno);
    return {};
}

ErrorOr<void> AtomicFileWriter::commit() { return commitBy(true); }

ErrorOr<void> AtomicFileWriter::commitWithoutReplacing() { return commitBy(false); }

ErrorOr<void> AtomicFileWriter::commitBy(bool replace)
{
    if (m_fd < 0)
        return fileError(EBADF, FileOperation::write, m_target);
    // mkostemp makes the file private.
    if (::fchmod(m_fd, static_cast<mode_t>(m_permissions)) != 0 || ::fsync(m_fd) != 0)
        return failed(errno);
    // The descriptor is cleared before close, so it is never closed twice, even when close fails.
    int const closed = ::close(std::exchange(m_fd, -1));
    if (closed != 0)
        return failed(errno);
    // link refuses with EEXIST a target that appeared meanwhile, where rename would replace it.
    if (replace ? std::rename(m_temporary.c_str(), m_target.c_str()) != 0 : ::link(m_temporary.c_str(), m_target.c_str()) != 0)
        return failed(errno);
    if (!replace)
        ::unlink(m_temporary.c_str());
    // Nothing is left to unlink once the data lives under the target.
    m_temporary.clear();
    // The rename itself survives a power loss only once the folder is synced.
    auto folder = m_target.parent_path().empty() ? std::filesystem::path(".") : m_target.parent_path();
    // A folder that cannot be opened or synced does not fail the commit.
    if (int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

void AtomicFileWriter::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty())
        ::unlink(std::exchange(m_temporary, {}).c_str());
}

}
