#pragma once

// The zip plugin's error codes (the runtime's common ones and its own) and their failures.
// Plain values, safe from any thread.

#include "platform/foundation/error.h"

#include <cstdint>
#include <string>

enum TGZipErrorCode : std::int64_t {
    TGZipErrorImageFailed = -99,
    TGZipErrorWriteFailed = -5,
    TGZipErrorSourceMissing = -4,
    TGZipErrorBadArgument = -1,
    TGZipErrorOutputExists = 1,
    TGZipErrorCannotMake = 3,
    TGZipErrorCannotUnpack = 4,
    TGZipErrorNotWritable = 5,
    TGZipErrorClipOutside = 9,
};

inline constexpr char kTGZipErrorDomain[] = "TGZipErrorDomain";

inline foundation::Error TGZipError(TGZipErrorCode code, std::string message = {})
{
    return { kTGZipErrorDomain, code, std::move(message) };
}
