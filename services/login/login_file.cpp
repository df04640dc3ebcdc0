/*
 * Reads a whole login file into memory, accepting only a regular file no larger than
 * kMaxLoginFileBytes. The OpenFile guard closes the descriptor on every return. Any failure gives
 * nullopt, never partial bytes.
 */
#include "services/login/login_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services::login {

namespace {

struct OpenFile {
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}

std::optional<std::vector<std::uint8_t>> readLoginFile(std::filesystem::path const& file)
{
    // O_NOFOLLOW makes the open fail on a link at the name, and O_NONBLOCK keeps a FIFO or device
    // from blocking the open before fstat turns it away.
    OpenFile const opened { ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };
    struct stat status {};
    if (opened.fd < 0 || ::fstat(opened.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0
        || static_cast<std::uint64_t>(status.st_size) > kMaxLoginFileBytes)
        return std::nullopt;
    // One byte past the bound tells a file that grew since its status was read.
    std::vector<std::uint8_t> bytes(kMaxLoginFileBytes + 1);
    std::size_t length = 0;
    while (length < bytes.size()) {
        auto const got = ::read(opened.fd, bytes.data() + length, bytes.size() - length);
        // A read cut short by a signal is retried, not treated as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    // Filling all 1048577 bytes means the file grew past the bound after fstat, so it is refused.
    if (length > kMaxLoginFileBytes)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}
