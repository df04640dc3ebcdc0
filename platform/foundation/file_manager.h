#pragma once

// The platform's file manager over the real file system. Failures come back as
// NSCocoaErrorDomain errors with the platform's numbers (file_error.h).
//
// Threading: every member may be called from any thread at once; operations on the same
// paths race as they would on the device. defaultManager() lives for the whole process.
//
// Test face: a failure (an errno) can be injected for the next N operations of a kind or for
// the next N operations that touch a path. The injected errno stands in for the system call
// that would fail: a write fails after its temporary file exists, so its clean-up runs too.

#include "platform/foundation/error.h"
#include "platform/foundation/file_error.h"
#include "platform/foundation/value.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

struct FileAttributes {
    enum class Type { regular, directory, symbolicLink, other };

    Type type = Type::other;
    std::uint64_t size = 0;
    // The birth time where the file system keeps one, else the modification time.
    std::chrono::system_clock::time_point creationDate;
    std::chrono::system_clock::time_point modificationDate;
};

class NSFileManager {
public:
    using Path = std::filesystem::path;

    static NSFileManager& defaultManager();

    // Follows links: a dangling link does not exist.
    bool fileExistsAtPath(Path const&, bool* isDirectory = nullptr) const;
    // False also while a permission failure is injected for the path (it is not used up).
    bool isWritableFileAtPath(Path const&) const;

    // Without intermediates the parent must exist and the item must not; with them an
    // existing directory is success.
    ErrorOr<void> createDirectoryAtPath(Path const&, bool withIntermediateDirectories);
    // Directories are copied with all they hold, links as links. An existing target fails.
    ErrorOr<void> copyItemAtPath(Path const& source, Path const& target);
    // An existing target fails; across file systems the item is copied, then removed.
    ErrorOr<void> moveItemAtPath(Path const& source, Path const& target);
    // Removes a directory with all it holds; a link itself, never what it points to.
    ErrorOr<void> removeItemAtPath(Path const&);

    // Of the item itself: a link reports as a link.
    ErrorOr<FileAttributes> attributesOfItemAtPath(Path const&) const;
    // Names of the items directly inside, sorted.
    ErrorOr<std::vector<std::string>> contentsOfDirectoryAtPath(Path const&) const;
    // Paths relative to the directory of everything below it, each folder's items sorted and
    // followed by what they hold. Links are listed but never entered.
    ErrorOr<std::vector<std::string>> subpathsOfDirectoryAtPath(Path const&) const;

    // Writes a temporary file beside the target, syncs it and renames it over the target, so
    // readers see the old or the new contents, never a part. No temporary stays behind.
    ErrorOr<void> writeFileAtomically(Path const&, std::span<std::uint8_t const> bytes);
    // As above, the file having `permissions` once written (owner-only for secrets).
    ErrorOr<void> writeFileAtomically(Path const&, std::span<std::uint8_t const> bytes, std::filesystem::perms permissions);
    ErrorOr<void> writeFileAtomically(Path const&, std::string_view text);
    ErrorOr<Value::Bytes> contentsOfFileAtPath(Path const&) const;

    // Test face.
    void injectFailure(FileOperation, int errnoValue, int times = 1);
    void injectFailure(Path const&, int errnoValue, int times = 1);
    void clearInjectedFailures();

    NSFileManager() = default;
    NSFileManager(NSFileManager const&) = delete;
    NSFileManager& operator=(NSFileManager const&) = delete;

private:
    struct Fault {
        std::optional<FileOperation> operation;
        Path path;
        int errnoValue;
        int remaining;
    };

    // The errno of a matching injected failure, used up by one; 0 when none matches.
    int takeFault(FileOperation, Path const& path, Path const& other = {}) const;
    ErrorOr<void> copyUnchecked(Path const& source, Path const& target);

    mutable std::mutex m_mutex;
    mutable std::vector<Fault> m_faults;
    // m_faults.size(), read without the lock: with nothing injected an operation pays for no
    // lock and no path normalising.
    mutable std::atomic<std::size_t> m_armed { 0 };
};

}
