#pragma once

// The open folders from a root down to one below it, for reaching many files relative to an
// open folder instead of walking a long path for each. Moving to another folder closes the
// folders the two paths do not share and opens the rest one name at a time, never through a
// link: a step that is a link or not a folder fails, and so do "." and "..". Made to unpack, a
// missing step is made.
//
// Threading: one thread at a time. Holds one descriptor per level.

#include "platform/foundation/error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TGZFolderChain {
public:
    enum class Missing { fail, make };

    // The root is opened as it is named (a link to a folder is followed); the error's code
    // is the errno.
    static foundation::ErrorOr<TGZFolderChain> open(std::filesystem::path const& root, Missing);

    TGZFolderChain(TGZFolderChain&&) noexcept;
    TGZFolderChain& operator=(TGZFolderChain&&) = delete;
    ~TGZFolderChain();

    // The open folder at a relative path of plain names separated by "/" ("" is the root);
    // it stays open until the chain moves on. The error's code is the errno.
    foundation::ErrorOr<int> folder(std::string_view relative);

private:
    TGZFolderChain(std::filesystem::path root, Missing, int fd);
    void closeBelow(std::size_t depth);

    std::filesystem::path m_root;
    Missing m_missing;
    // m_fds[0] is the root; m_fds[i] is the folder m_names[i - 1] inside m_fds[i - 1].
    std::vector<int> m_fds;
    std::vector<std::string> m_names;
};
