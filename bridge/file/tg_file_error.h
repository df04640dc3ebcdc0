#pragma once

// The file plugin's error codes, their texts for scripts, and how failures of the file manager
// become them. Pure functions, safe from any thread.

#include "platform/foundation/error.h"

#include <cstdint>
#include <string>

enum TGFileErrorCode : std::int64_t {
    TGFileErrorNotFound = 1,
    TGFileErrorNotAuthorized = 2,
    TGFileErrorCancel = 3,
    TGFileErrorNotReadable = 4,
    TGFileErrorEncoding = 5,
    TGFileErrorNoModification = 6,
    TGFileErrorInvalidState = 7,
    TGFileErrorSyntax = 8,
    TGFileErrorInvalidModification = 9,
    TGFileErrorQuotaExceeded = 10,
    TGFileErrorTypeMismatch = 11,
    TGFileErrorPathExists = 12,
    TGFileErrorDirectoryNotEmpty = 13,
};

// The English text of a code, "Unknown Error" for any other; localized for scripts
// (QNLocalizable devLocalizedStringForKey:).
std::string TGFileErrorText(std::int64_t code);
std::string TGFileLocalizedErrorText(std::int64_t code);

// A failed copy, move, write or truncate: a read failure answers 4, no room 10, no write
// permission 6, anything else 9.
std::int64_t TGFileErrorForModification(foundation::Error const&);
// A failed removal: a missing item answers 1, no write permission 6, anything else 3.
std::int64_t TGFileErrorForRemoval(foundation::Error const&);
