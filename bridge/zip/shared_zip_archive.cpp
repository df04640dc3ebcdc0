/*
 * Opens, reads and closes an archive entry for TGZEntryReader, holding the shared archive's mutex
 * around each libzip call on it.
 */
#include "bridge/zip/shared_zip_archive.h"

#include <utility>

TGZEntryReader::TGZEntryReader(TGZSharedArchive& shared, zip_uint64_t index) : m_shared(shared)
{
    std::lock_guard const lock(m_shared.m_mutex);
    m_file = zip_fopen_index(m_shared.m_archive, index, 0);
    if (!m_file)
        m_error = zip_strerror(m_shared.m_archive);
}

TGZEntryReader::~TGZEntryReader()
{
    if (m_file) {
        std::lock_guard const lock(m_shared.m_mutex);
        zip_fclose(m_file);
    }
}

std::optional<std::size_t> TGZEntryReader::fill(char* buffer, std::size_t size)
{
    // Without an open file, an empty error means the entry already ended (0 bytes), and a set
    // error means opening failed.
    if (!m_file)
        return m_error.empty() ? std::optional<std::size_t>(0) : std::nullopt;
    std::lock_guard const lock(m_shared.m_mutex);
    std::size_t filled = 0;
    while (filled < size) {
        zip_int64_t const read = zip_fread(m_file, buffer + filled, size - filled);
        if (read < 0) {
            m_error = zip_file_strerror(m_file);
            return std::nullopt;
        }
        if (read == 0) {
            // Closing at the end is where libzip reports a bad checksum, so a nonzero result fails
            // the fill.
            if (zip_fclose(std::exchange(m_file, nullptr)) != 0) {
                m_error = "checksum mismatch";
                return std::nullopt;
            }
            break;
        }
        filled += static_cast<std::size_t>(read);
    }
    return filled;
}
