#pragma once

// The URL loading error domain and the codes with which network transfers and media sources
// report failures.

#include <cstdint>

inline constexpr char NSURLErrorDomain[] = "NSURLErrorDomain";

enum NSURLErrorCode : std::int64_t {
    NSURLErrorUnknown = -1,
    // No URL, or a request that cannot be sent as it was set (a method that is not a token, a
    // header field holding a line break).
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorResourceUnavailable = -1008,
    // An HTTP status of 400 or more where a body was wanted (the image loader).
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorFileDoesNotExist = -1100,
    // The body grew past the request's bound.
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};
