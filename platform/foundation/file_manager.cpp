/*
 * Carries out the file manager's operations with POSIX calls and std::filesystem, turning each
 * errno into an Error through fileError. Most operations first ask takeFault whether an injected
 * failure matches their kind or path, and if so report that errno as the system's; only then do
 * they check their preconditions and act. Injected failures live in m_faults under m_mutex.
 * m_armed mirrors their count, so takeFault and isWritableFileAtPath skip the lock while none is
 * injected. Listings go through sortedNames, and subpath walks recurse through appendSubpaths.
 */
#include "platform/foundation/file_manager.h"

#include "platform/foundation/atomic_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {
namespace {

namespace fs = std::filesystem;

bool isPermissionErrno(int errnoValue)
{
    return errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS;
}

// 0 when the item (not what a link points to) exists, else the errno.
int lstatErrno(fs::path const& path, struct stat* info = nullptr)
{
    struct stat ignored;
    // lstat, not stat, so a dangling link counts as existing; errno is read right after the
    // failing call.
    return ::lstat(path.c_str(), info ? info : &ignored) == 0 ? 0 : errno;
}

// The nanoseconds are added before the conversion, so a statx timestamp keeps its sub-second part
// down to the clock's tick.
std::chrono::system_clock::time_point timePoint(std::int64_t seconds, std::uint32_t nanoseconds)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

// S_ISLNK can match only because attributes are read without following links; sockets, pipes and
// devices map to other.
FileAttributes::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileAttributes::Type::regular;
    if (S_ISDIR(mode))
        return FileAttributes::Type::directory;
    if (S_ISLNK(mode))
        return FileAttributes::Type::symbolicLink;
    return FileAttributes::Type::other;
}

ErrorOr<std::vector<std::string>> sortedNames(fs::path const& directory)
{
    std::error_code error;
    std::vector<std::string> names;
    // The error_code forms never throw: a failure to open or to advance ends the loop with error
    // set, and the names gathered so far are dropped.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        return fileError(error.value(), FileOperation::list, directory);
    // std::string ordering compares char values, so "B" sorts before "a".
    std::sort(names.begin(), names.end());
    return names;
}

ErrorOr<void> appendSubpaths(fs::path const& root, fs::path const& relative, std::vector<std::string>& out)
{
    // Each level lists root / relative, so a failing nested listing reports that nested
    // directory's path.
    auto names = sortedNames(root / relative);
    if (!names)
        return std::move(names).error();
    for (auto const& name : *names) {
        auto child = relative / name;
        // A folder's own path is pushed before its contents, giving depth-first order: "a", "a/x",
        // "b".
        out.push_back(child.string());
        struct stat info;
        // An item whose lstat fails is still listed but not descended into.
        if (lstatErrno(root / child, &info) == 0 && S_ISDIR(info.st_mode)) {
            if (auto result = appendSubpaths(root, child, out); !result)
                return result;
        }
    }
    return {};
}

}

NSFileManager& NSFileManager::defaultManager()
{
    // A function-local static is initialised once, even when the first calls come from several
    // threads at once.
    static NSFileManager manager;
    return manager;
}

int NSFileManager::takeFault(FileOperation operation, Path const& path, Path const& other) const
{
    // This acquire load pairs with the release stores made under the lock; a count of 0 skips the
    // lock and the path normalising.
    if (m_armed.load(std::memory_order_acquire) == 0)
        return 0;
    std::lock_guard lock(m_mutex);
    // Faults store lexically normalised paths, so "a/./b" matches "a/b"; relative and absolute
    // spellings of one file do not match.
    auto normal = path.lexically_normal();
    auto otherNormal = other.lexically_normal();
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // A fault has a kind or a path. Kind faults match by operation; path faults match either
        // path of a copy or move.
        bool matches = it->operation ? *it->operation == operation
                                     : it->path == normal || (!other.empty() && it->path == otherNormal);
        if (!matches)
            continue;
        // Copied out before erase invalidates the iterator. The first matching fault in insertion
        // order is the one used.
        int errnoValue = it->errnoValue;
        // A times of 0 or less still fires once, because remaining is decremented before the test.
        if (--it->remaining <= 0) {
            m_faults.erase(it);
            m_armed.store(m_faults.size(), std::memory_order_release);
        }
        return errnoValue;
    }
    return 0;
}

void NSFileManager::injectFailure(FileOperation operation, int errnoValue, int times)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back({ operation, {}, errnoValue, times });
    // Published with release under the lock, so a later acquire load in takeFault sees a nonzero
    // count.
    m_armed.store(m_faults.size(), std::memory_order_release);
}

void NSFileManager::injectFailure(Path const& path, int errnoValue, int times)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back({ std::nullopt, path.lexically_normal(), errnoValue, times });
    m_armed.store(m_faults.size(), std::memory_order_release);
}

// Zeroing the count puts operations back on the lock-free path.
void NSFileManager::clearInjectedFailures()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    m_armed.store(0, std::memory_order_release);
}

// Any stat failure, including a permission error on a parent folder, reads as absent.
bool NSFileManager::fileExistsAtPath(Path const& path, bool* isDirectory) const
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

// Only path faults count here, and only permission errnos; kind faults and other errnos are
// ignored.
bool NSFileManager::isWritableFileAtPath(Path const& path) const
{
    if (m_armed.load(std::memory_order_acquire) != 0) {
        std::lock_guard lock(m_mutex);
        auto normal = path.lexically_normal();
        for (auto const& fault : m_faults) {
            if (!fault.operation && fault.path == normal && isPermissionErrno(fault.errnoValue))
                return false;
        }
    }
    return ::access(path.c_str(), W_OK) == 0;
}

ErrorOr<void> NSFileManager::createDirectoryAtPath(Path const& path, bool withIntermediateDirectories)
{
    // A path fault is checked only against the full path, not its intermediate directories.
    if (int injected = takeFault(FileOperation::createDirectory, path))
        return fileError(injected, FileOperation::createDirectory, path);
    if (!withIntermediateDirectories) {
        // The 0755 mode is further reduced by the process umask.
        if (::mkdir(path.c_str(), 0755) != 0)
            return fileError(errno, FileOperation::createDirectory, path);
        return {};
    }
    Path prefix;
    // For an absolute path the first element is the root, which mkdir finds existing; a trailing
    // slash yields an empty last element, which is skipped.
    for (auto const& part : path.lexically_normal()) {
        prefix /= part;
        if (part.empty() || ::mkdir(prefix.c_str(), 0755) == 0)
            continue;
        // A failure other than EEXIST names the prefix that failed, for example "/a" when EACCES
        // stops creating "/a/b/c".
        if (errno != EEXIST)
            return fileError(errno, FileOperation::createDirectory, prefix);
        // EEXIST counts as success only for a directory; an existing file among the components
        // fails as EEXIST (code 516) naming that file.
        bool isDirectory = false;
        if (!fileExistsAtPath(prefix, &isDirectory) || !isDirectory)
            return fileError(EEXIST, FileOperation::createDirectory, prefix);
    }
    return {};
}

ErrorOr<void> NSFileManager::copyItemAtPath(Path const& source, Path const& target)
{
    // An injected failure is reported against the target; a real missing source is reported
    // against the source.
    if (int injected = takeFault(FileOperation::copy, source, target))
        return fileError(injected, FileOperation::copy, target);
    // A missing source gives ENOENT, which on the write side is code 4.
    if (int missing = lstatErrno(source))
        return fileError(missing, FileOperation::copy, source);
    // Any existing item, even an empty directory, fails with EEXIST (516) before fs::copy runs.
    if (lstatErrno(target) == 0)
        return fileError(EEXIST, FileOperation::copy, target);
    return copyUnchecked(source, target);
}

ErrorOr<void> NSFileManager::copyUnchecked(Path const& source, Path const& target)
{
    std::error_code error;
    // recursive copies a directory's contents; copy_symlinks copies links as links instead of what
    // they point to.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        return fileError(error.value(), FileOperation::copy, target);
    return {};
}

ErrorOr<void> NSFileManager::moveItemAtPath(Path const& source, Path const& target)
{
    if (int injected = takeFault(FileOperation::move, source, target))
        return fileError(injected, FileOperation::move, target);
    if (int missing = lstatErrno(source))
        return fileError(missing, FileOperation::move, source);
    // rename replaces an existing target without complaint, so this check is what makes an
    // existing target fail.
    if (lstatErrno(target) == 0)
        return fileError(EEXIST, FileOperation::move, target);
    if (::rename(source.c_str(), target.c_str()) == 0)
        return {};
    // EXDEV means the paths lie on different file systems; only then is the item copied and
    // removed, and the removal runs its own fault check.
    if (errno != EXDEV)
        return fileError(errno, FileOperation::move, target);
    if (auto copied = copyUnchecked(source, target); !copied)
        return copied;
    return removeItemAtPath(source);
}

ErrorOr<void> NSFileManager::removeItemAtPath(Path const& path)
{
    if (int injected = takeFault(FileOperation::remove, path))
        return fileError(injected, FileOperation::remove, path);
    // remove_all reports no error for a missing path, so lstat supplies ENOENT (code 4) first;
    // lstat also lets a dangling link be removed.
    if (int missing = lstatErrno(path))
        return fileError(missing, FileOperation::remove, path);
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
        return fileError(error.value(), FileOperation::remove, path);
    return {};
}

ErrorOr<FileAttributes> NSFileManager::attributesOfItemAtPath(Path const& path) const
{
    if (int injected = takeFault(FileOperation::attributes, path))
        return fileError(injected, FileOperation::attributes, path);
    struct statx info;
    // STATX_BTIME is only a request; stx_mask tells whether the file system filled it in. A
    // missing item reads as ENOENT on the read side, code 260.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return fileError(errno, FileOperation::attributes, path);
    FileAttributes attributes;
    attributes.type = typeOf(info.stx_mode);
    attributes.size = info.stx_size;
    attributes.modificationDate = timePoint(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    attributes.creationDate = (info.stx_mask & STATX_BTIME)
        ? timePoint(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
        : attributes.modificationDate;
    return attributes;
}

ErrorOr<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(Path const& path) const
{
    if (int injected = takeFault(FileOperation::list, path))
        return fileError(injected, FileOperation::list, path);
    return sortedNames(path);
}

ErrorOr<std::vector<std::string>> NSFileManager::subpathsOfDirectoryAtPath(Path const& path) const
{
    // Only the top directory is checked for injected failures; the nested listings in
    // appendSubpaths are not.
    if (int injected = takeFault(FileOperation::list, path))
        return fileError(injected, FileOperation::list, path);
    std::vector<std::string> subpaths;
    // An empty relative path starts the walk, so every entry comes out relative to `path`.
    if (auto result = appendSubpaths(path, {}, subpaths); !result)
        return std::move(result).error();
    return subpaths;
}

ErrorOr<void> NSFileManager::writeFileAtomically(Path const& path, std::string_view text)
{
    // The text's chars are passed on as bytes, with no terminator.
    return writeFileAtomically(path, std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()));
}

ErrorOr<void> NSFileManager::writeFileAtomically(Path const& path, std::span<std::uint8_t const> bytes)
{
    // Default permissions come from AtomicFileWriter::kReadableByAll.
    return writeFileAtomically(path, bytes, AtomicFileWriter::kReadableByAll);
}

ErrorOr<void> NSFileManager::writeFileAtomically(Path const& path, std::span<std::uint8_t const> bytes, std::filesystem::perms permissions)
{
    auto writer = AtomicFileWriter::begin(path, permissions);
    if (!writer)
        return std::move(writer).error();
    // An injected failure comes once the temporary exists, so its clean-up runs too.
    if (int failure = takeFault(FileOperation::write, path))
        return fileError(failure, FileOperation::write, path);
    // commit is reached only after every byte is appended; any earlier return skips it.
    if (auto appended = writer->append(bytes); !appended)
        return appended;
    return writer->commit();
}

ErrorOr<Value::Bytes> NSFileManager::contentsOfFileAtPath(Path const& path) const
{
    if (int injected = takeFault(FileOperation::read, path))
        return fileError(injected, FileOperation::read, path);
    // O_CLOEXEC keeps the descriptor from being inherited across exec by processes that other
    // threads start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fileError(errno, FileOperation::read, path);
    Value::Bytes bytes;
    struct stat info;
    // The size only reserves space, and only for regular files; the loop still reads to end of
    // file, so a growing file or a pipe is read in full.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(std::size_t(info.st_size));
    std::uint8_t buffer[64 * 1024];
    int failure = 0;
    for (;;) {
        auto count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failure = errno;
        // A count of 0 is end of file; a negative count ends the loop after errno is recorded, and
        // the bytes read so far are dropped.
        if (count <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(fd);
    // The descriptor is already closed on both paths before the result is built.
    if (failure)
        return fileError(failure, FileOperation::read, path);
    return bytes;
}

}
