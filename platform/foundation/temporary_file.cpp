/*
 * Owns a path and removes that file when the owner is reset, destroyed or overwritten by a move. A
 * moved-from object is left with an empty path, which reset treats as nothing to remove.
 */
#include "platform/foundation/temporary_file.h"

#include <system_error>
#include <utility>

namespace foundation {

TemporaryFile::TemporaryFile(std::filesystem::path path)
    : m_path(std::move(path))
{
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_path(std::exchange(other.m_path, {}))
{
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept
{
    if (this != &other) {
        reset();
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

TemporaryFile::~TemporaryFile() { reset(); }

void TemporaryFile::reset()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    // The member is emptied before the removal, so a second reset does nothing. This form of
    // remove reports through the error code and does not throw; that error, a missing file
    // included, is dropped.
    std::filesystem::remove(std::exchange(m_path, {}), ignored);
}

}
