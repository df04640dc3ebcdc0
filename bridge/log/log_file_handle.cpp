/*
 * Wraps a POSIX file descriptor opened for appending and owns it, so moves hand it over and
 * destruction closes it.
 */
#include "bridge/log/log_file_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace bridge {

std::optional<LogFileHandle> LogFileHandle::openForAppending(std::filesystem::path const& path)
{
    // There is no O_CREAT, so a missing file gives nullopt.
    int const descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    return LogFileHandle(descriptor);
}

LogFileHandle::LogFileHandle(LogFileHandle&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) { }

LogFileHandle& LogFileHandle::operator=(LogFileHandle&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        // The source is left at -1 so its destructor closes nothing.
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

LogFileHandle::~LogFileHandle()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool LogFileHandle::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t const written = ::write(m_descriptor, bytes.data(), bytes.size());
        // An interrupted write is retried and a partial write continues with the rest; an error or
        // a write of zero bytes gives false.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}
