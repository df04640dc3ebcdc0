#pragma once

// One open libzip archive read by several threads at once: their calls into libzip take turns
// under the archive's lock, while what they do with the bytes goes on side by side.
//
// Threading: a TGZSharedArchive from any thread; each TGZEntryReader on one thread at a time.

#include <zip.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

class TGZSharedArchive {
public:
    // The archive stays its owner's and must outlive every reader.
    explicit TGZSharedArchive(zip_t* archive) : m_archive(archive) { }
    TGZSharedArchive(TGZSharedArchive const&) = delete;
    TGZSharedArchive& operator=(TGZSharedArchive const&) = delete;

private:
    friend class TGZEntryReader;

    zip_t* m_archive;
    std::mutex m_mutex;
};

// An entry read a buffer at a time, each under the archive's lock. The entry is closed, and
// its checksum checked, as soon as its end is read, so a buffer that holds the whole entry
// comes only with a checksum that matched.
class TGZEntryReader {
public:
    TGZEntryReader(TGZSharedArchive&, zip_uint64_t index);
    ~TGZEntryReader();
    TGZEntryReader(TGZEntryReader const&) = delete;
    TGZEntryReader& operator=(TGZEntryReader const&) = delete;

    // Fills the buffer up to its size or the entry's end; none on a failure (error()).
    std::optional<std::size_t> fill(char* buffer, std::size_t size);
    bool ended() const { return !m_file; }
    std::string const& error() const { return m_error; }

private:
    TGZSharedArchive& m_shared;
    zip_file_t* m_file { nullptr };
    std::string m_error;
};
