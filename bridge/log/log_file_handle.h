#pragma once

// A write handle on an existing file: every write goes to the file's end at once (no buffer),
// so readers see whole writes. Closes on destruction. Use from one thread at a time.

#include <filesystem>
#include <optional>
#include <string_view>

namespace bridge {

class LogFileHandle {
public:
    // Nullopt when the file does not exist or cannot be opened for writing.
    static std::optional<LogFileHandle> openForAppending(std::filesystem::path const&);

    LogFileHandle(LogFileHandle&&) noexcept;
    LogFileHandle& operator=(LogFileHandle&&) noexcept;
    LogFileHandle(LogFileHandle const&) = delete;
    LogFileHandle& operator=(LogFileHandle const&) = delete;
    ~LogFileHandle();

    // False when not every byte was written.
    bool write(std::string_view bytes);

private:
    explicit LogFileHandle(int descriptor) : m_descriptor(descriptor) { }

    int m_descriptor { -1 };
};

}
