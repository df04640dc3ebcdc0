#pragma once

// A file that goes with its holder: deleted when the holder is destroyed or reset, so work that
// is dropped before it runs (its owner went) tidies the file all the same. A missing file is
// not an error.
//
// Threading: one thread at a time; it may be destroyed on any thread. Move-only.

#include <filesystem>

namespace foundation {

class TemporaryFile {
public:
    TemporaryFile() = default;
    explicit TemporaryFile(std::filesystem::path path);
    TemporaryFile(TemporaryFile&&) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) noexcept;
    ~TemporaryFile();

    std::filesystem::path const& path() const { return m_path; }
    // Deletes the file now.
    void reset();

private:
    std::filesystem::path m_path;
};

}
