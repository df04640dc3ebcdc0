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
    // The target's folder must exist.
    static ErrorOr<AtomicFileWriter> begin(std::filesystem::path target);

    AtomicFileWriter(AtomicFileWriter&&) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&&) noexcept;
    ~AtomicFileWriter();

    ErrorOr<void> append(std::span<std::uint8_t const> bytes);
    ErrorOr<void> commit();
    // As commit, but a target that exists by then is kept and the write fails with EEXIST,
    // so a check for an existing file cannot be raced.
    ErrorOr<void> commitWithoutReplacing();

    std::filesystem::path const& target() const { return m_target; }

private:
    AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary, int fd);
    Error failed(int errnoValue);
    void discard();
    ErrorOr<void> commitBy(bool replace);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd { -1 };
};

}
