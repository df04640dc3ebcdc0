#pragma once

// The files of the debug-console log (wq_log.h) and their writing: the current file, its text
// bytes and the number of the next file. A plain object with a lock of its own, so the log's
// background appends hold it instead of the log itself.
//
// Threading: any thread; each member runs under the chain's lock.

#include "bridge/log/log_file_handle.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

class LogFileChain {
public:
    explicit LogFileChain(std::filesystem::path root);

    std::filesystem::path const& root() const { return m_root; }
    // Appends one text, rolling over to the next numbered file first when the current one is full.
    void append(std::string_view text);
    // Records the name as the current one, makes its file empty and answers its path.
    std::filesystem::path startFile(std::string const& name);
    // Links the current numbered file back to the first, where the next line starts afresh.
    void linkBackToFirst();

private:
    std::filesystem::path startFileLocked(std::string const& name);
    void rollOver();

    std::filesystem::path const m_root;
    std::mutex m_mutex;
    std::optional<LogFileHandle> m_handle;
    std::filesystem::path m_path;
    // Text bytes in the current file; link records do not count.
    std::uint64_t m_writeByteLength { 0 };
    // The number of the next numbered file.
    std::uint64_t m_logFileIndex { 0 };
};

}
