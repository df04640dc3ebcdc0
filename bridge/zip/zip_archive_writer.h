#pragma once

// A zip archive written front to back over libarchive: each entry's header, its deflated
// bytes (zlib's level 6) and a trailing record of its checksum and sizes, then the central
// directory, so nothing written is read or sought back. Names are stored as given, as UTF-8
// (flagged as such); entries carry their Unix permissions, owner and modification time, and
// Zip64 records are added only where sizes or counts need them.
//
// The archive goes to a temporary file beside the target and takes the target's name at
// commit(), which never replaces a file that is there by then; a writer given up, or a failed
// one, leaves nothing behind.
//
// Threading: one thread at a time.

#include "platform/foundation/atomic_file_writer.h"
#include "platform/foundation/error.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

struct archive;
struct archive_entry;

class TGZArchiveWriter {
public:
    // The target's folder must exist.
    static foundation::ErrorOr<TGZArchiveWriter> begin(std::filesystem::path const& target);

    TGZArchiveWriter(TGZArchiveWriter&&) noexcept;
    TGZArchiveWriter& operator=(TGZArchiveWriter&&) = delete;
    ~TGZArchiveWriter();

    // A "name/" entry with the folder's permissions and time.
    foundation::ErrorOr<void> addFolder(std::string const& name, struct stat const& info);
    // The regular file open at fd, read from where it stands; as much as its size when added.
    foundation::ErrorOr<void> addFile(std::string const& name, int fd);
    foundation::ErrorOr<void> commit();

private:
    struct Output;

    explicit TGZArchiveWriter(std::unique_ptr<Output>);
    foundation::ErrorOr<void> writeHeader(std::string const& name, struct stat const& info);
    foundation::Error failure(std::string const& what) const;

    std::unique_ptr<Output> m_output;
    archive* m_archive { nullptr };
    archive_entry* m_entry { nullptr };
    std::vector<char> m_buffer;
};
