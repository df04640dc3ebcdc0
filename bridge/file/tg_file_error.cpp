/*
 * Maps the file plugin's numeric codes to English texts, and localizes them by using each text as
 * the key for QNLocalizable. Also turns failures of the file manager into those codes. Only errors
 * in the Cocoa domain are looked at by code. An error from any other domain takes the fallback of
 * its translator: 9 for modification, 3 for removal.
 */
#include "bridge/file/tg_file_error.h"

#include "platform/foundation/file_error.h"
#include "runtime/localization/qn_localizable.h"

namespace {

// The platform's "file too large to read" number, which reads as a read failure too.
constexpr std::int64_t NSFileReadTooLargeError = 263;

}

std::string TGFileErrorText(std::int64_t code)
{
    // These texts are also the localization keys TGFileLocalizedErrorText looks up, so editing one
    // changes which localized string scripts receive.
    switch (code) {
    case TGFileErrorNotFound: return "File not found";
    case TGFileErrorNotAuthorized: return "Not authorized";
    case TGFileErrorCancel: return "Cancel";
    case TGFileErrorNotReadable: return "Not allowed to read";
    case TGFileErrorEncoding: return "Coding error";
    case TGFileErrorNoModification: return "No modification allowed";
    case TGFileErrorInvalidState: return "Invalid state";
    case TGFileErrorSyntax: return "Grammatical errors";
    case TGFileErrorInvalidModification: return "Invalid edit";
    case TGFileErrorQuotaExceeded: return "Execution error";
    case TGFileErrorTypeMismatch: return "Type does not match";
    case TGFileErrorPathExists: return "Path exists";
    case TGFileErrorDirectoryNotEmpty: return "Directory is not empty";
    default: return "Unknown Error";
    }
}

std::string TGFileLocalizedErrorText(std::int64_t code)
{
    return QNLocalizable::devLocalizedStringForKey(TGFileErrorText(code));
}

std::int64_t TGFileErrorForModification(foundation::Error const& error)
{
    if (error.domain != foundation::NSCocoaErrorDomain)
        return TGFileErrorInvalidModification;
    switch (error.code) {
    case foundation::NSFileReadUnknownError:
    // Both read failures, the unknown one and the too-large one, answer 4 (not readable).
    case NSFileReadTooLargeError: return TGFileErrorNotReadable;
    case foundation::NSFileWriteOutOfSpaceError: return TGFileErrorQuotaExceeded;
    case foundation::NSFileWriteNoPermissionError: return TGFileErrorNoModification;
    default: return TGFileErrorInvalidModification;
    }
}

std::int64_t TGFileErrorForRemoval(foundation::Error const& error)
{
    // Removal falls back to 3 (Cancel) instead of 9, both for other domains and for unlisted Cocoa
    // codes.
    if (error.domain != foundation::NSCocoaErrorDomain)
        return TGFileErrorCancel;
    switch (error.code) {
    case foundation::NSFileNoSuchFileError: return TGFileErrorNotFound;
    case foundation::NSFileWriteNoPermissionError: return TGFileErrorNoModification;
    default: return TGFileErrorCancel;
    }
}
