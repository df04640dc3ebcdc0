#pragma once

// One blocking HTTP GET (libsoup). It waits for the whole answer, so callers run it off the
// main thread. Safe from any thread; each call uses its own connection.

#include "platform/foundation/error.h"

#include <string>

namespace network {

inline constexpr char HTTPGetErrorDomain[] = "HTTPGetErrorDomain";
enum HTTPGetErrorCode : std::int64_t {
    kHTTPGetBadURL = 1,
    // No answer: refused, reset or timed out; the message says which.
    kHTTPGetTransportFailed = 2,
};

struct HTTPResponse {
    int status { 0 };
    std::string body;
};

// Any status the server answers is a response; only a missing answer is an error.
foundation::ErrorOr<HTTPResponse> httpGet(std::string const& url, unsigned timeoutSeconds = 30);

}
