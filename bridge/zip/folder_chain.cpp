/*
 * Keeps a stack of open folder descriptors from a root downward and moves it to each requested
 * relative path. folder splits the path into names and keeps the levels shared with the current
 * stack, closing the rest. It then opens each remaining name with openat from the level above,
 * creating it if asked. The descriptor it returns belongs to the chain and is closed when the
 * chain moves past it or is destroyed.
 */
#include "bridge/zip/folder_chain.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using foundation::Error;
using foundation::ErrorOr;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

Error chainError(int errnoValue, std::string const& path)
{
    return Error { "TGZFolderChain", errnoValue, path + ": " + std::strerror(errnoValue) };
}

}

ErrorOr<TGZFolderChain> TGZFolderChain::open(std::filesystem::path const& root, Missing missing)
{
    int const fd = ::open(root.c_str(), kFolderFlags);
    if (fd < 0)
        return chainError(errno, root.string());
    return TGZFolderChain(root, missing, fd);
}

TGZFolderChain::TGZFolderChain(std::filesystem::path root, Missing missing, int fd)
    : m_root(std::move(root))
    , m_missing(missing)
    , m_fds { fd }
{
}

// The moved-from chain is left with no descriptors, so its destructor closes nothing.
TGZFolderChain::TGZFolderChain(TGZFolderChain&& other) noexcept
    : m_root(std::move(other.m_root))
    , m_missing(other.m_missing)
    , m_fds(std::exchange(other.m_fds, {}))
    , m_names(std::exchange(other.m_names, {}))
{
}

TGZFolderChain::~TGZFolderChain()
{
    for (int fd : m_fds)
        ::close(fd);
}

void TGZFolderChain::closeBelow(std::size_t depth)
{
    while (m_names.size() > depth) {
        ::close(m_fds.back());
        m_fds.pop_back();
        m_names.pop_back();
    }
}

ErrorOr<int> TGZFolderChain::folder(std::string_view relative)
{
    std::vector<std::string_view> names;
    // Empty pieces are skipped, so "a//b/" gives the names a and b, and "" gives no names, meaning
    // the root.
    for (std::size_t start = 0; start < relative.size();) {
        auto end = relative.find('/', start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (end > start)
            names.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    // Counts the leading names that match the open levels: holding a/b/c and asked for a/x, shared
    // is 1, so c and b are closed and only x is opened.
    std::size_t shared = 0;
    while (shared < names.size() && shared < m_names.size() && names[shared] == m_names[shared])
        ++shared;
    closeBelow(shared);
    for (auto it = names.begin() + static_cast<std::ptrdiff_t>(shared); it != names.end(); ++it) {
        std::string name(*it);
        if (name == "." || name == "..")
            return chainError(EINVAL, (m_root / relative).string());
        // O_NOFOLLOW: a link, even to a folder, is no step of the chain.
        int fd = ::openat(m_fds.back(), name.c_str(), kFolderFlags | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT && m_missing == Missing::make) {
            // EEXIST is accepted because the name may have appeared between the failed open and
            // mkdirat; the second open then decides.
            if (::mkdirat(m_fds.back(), name.c_str(), 0755) != 0 && errno != EEXIST)
                return chainError(errno, (m_root / relative).string());
            fd = ::openat(m_fds.back(), name.c_str(), kFolderFlags | O_NOFOLLOW);
        }
        if (fd < 0)
            return chainError(errno, (m_root / relative).string());
        m_fds.push_back(fd);
        m_names.push_back(std::move(name));
    }
    return m_fds.back();
}
