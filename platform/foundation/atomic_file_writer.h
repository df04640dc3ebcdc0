#pragma once

// A file that replaces its target only once it is whole. Bytes go to a temporary file beside
// the target; commit() syncs it, renames it over the target and syncs the folder, so readers
// see the old or the new contents, never a part, also after a power loss. A writer given up
// (destroyed before commit, or after a failure) leaves the target as it was and no temporary.
// Bytes may be appended as they arrive, so a large file never has to be held in memory whole.
//
// Threading: one thread at a time. Move-only.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace foundation {

class AtomicFileWriter {
public:
    static constexpr auto kReadableByAll = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
        | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

    // The target's folder must exist. The file has `permissions` once committed.
    static ErrorOr<AtomicFileWriter> begin(std::filesystem::path target, std::filesystem::perms permissions = kReadableByAll);

    AtomicFileWriter(AtomicFileWriter&&) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&&) noexcept;
    ~AtomicFileWriter();

    ErrorOr<void> append(std::span<std::uint8_t const> bytes);
    // Zero-extends what was appended to `size` bytes without writing the zeros; a size below
    // what was appended changes nothing. Appending goes on at the new end.
    ErrorOr<void> extendTo(std::uint64_t size);
    ErrorOr<void> commit();
    // As commit, but a target that exists by then is kept and the write fails with EEXIST,
    // so a check for an existing file cannot be raced.
    ErrorOr<void> commitWithoutReplacing();

    std::filesystem::path const& target() const { return m_target; }

private:
    AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary, int fd, std::filesystem::perms permissions);
    Error failed(int errnoValue);
    void discard();
    ErrorOr<void> commitBy(bool replace);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd { -1 };
    std::filesystem::perms m_permissions;
};

}
