/*
 * Turns an errno from a failed file operation into an NSCocoaErrorDomain Error. The operation
 * picks the read or write side, a small table picks the code for that side, and the code picks an
 * English message. The message always names the item, and for some codes also its folder.
 */
#include "platform/foundation/file_error.h"

#include <cerrno>
#include <string>

namespace foundation {
namespace {

struct Mapping {
    bool reading;
    int errnoValue;
    std::int64_t code;
};

// Any errno missing here reports as the unknown failure of its side.
constexpr Mapping mappings[] = {
    { true, ENOENT, NSFileReadNoSuchFileError },
    { false, ENOENT, NSFileNoSuchFileError },
    { false, EACCES, NSFileWriteNoPermissionError },
    { false, EPERM, NSFileWriteNoPermissionError },
    { false, EROFS, NSFileWriteNoPermissionError },
    { false, EEXIST, NSFileWriteFileExistsError },
    { false, ENOSPC, NSFileWriteOutOfSpaceError },
    { false, EDQUOT, NSFileWriteOutOfSpaceError },
};

bool isReading(FileOperation operation)
{
    return operation == FileOperation::read || operation == FileOperation::attributes
        || operation == FileOperation::list;
}

// Searches by side and errno together: the same ENOENT gives 260 on the read side and 4 on the
// write side. Only ENOENT is listed for reads, so EACCES on a read gives 256.
std::int64_t codeFor(int errnoValue, bool reading)
{
    for (auto const& mapping : mappings) {
        if (mapping.reading == reading && mapping.errnoValue == errnoValue)
            return mapping.code;
    }
    return reading ? NSFileReadUnknownError : NSFileWriteUnknownError;
}

std::string quoted(std::filesystem::path const& path)
{
    return "\u201c" + path.filename().string() + "\u201d";
}

std::string messageFor(std::int64_t code, std::filesystem::path path)
{
    // "dir/" names the folder "dir", as the platform reads it.
    if (!path.has_filename() && path.has_parent_path())
        path = path.parent_path();
    std::error_code ignored;
    auto file = quoted(path);
    // Any error from absolute() is discarded, and the folder's name then comes from an empty path.
    auto folder = quoted(std::filesystem::absolute(path, ignored).parent_path());
    switch (code) {
    case NSFileNoSuchFileError: return "The file " + file + " doesn\u2019t exist.";
    case NSFileReadNoSuchFileError: return "The file " + file + " couldn\u2019t be opened because there is no such file.";
    case NSFileWriteNoPermissionError:
        return "You don\u2019t have permission to save the file " + file + " in the folder " + folder + ".";
    case NSFileWriteFileExistsError:
        return "The file " + file + " couldn\u2019t be saved in the folder " + folder
            + " because a file with the same name already exists.";
    case NSFileWriteOutOfSpaceError: return "The file " + file + " couldn\u2019t be saved because there isn\u2019t enough space.";
    case NSFileReadUnknownError: return "The file " + file + " couldn\u2019t be opened.";
    // Covers 512 and any code not listed above.
    default: return "The file " + file + " couldn\u2019t be saved.";
    }
}

}

Error fileError(int errnoValue, FileOperation operation, std::filesystem::path const& path)
{
    auto code = codeFor(errnoValue, isReading(operation));
    return { NSCocoaErrorDomain, code, messageFor(code, path) };
}

}
