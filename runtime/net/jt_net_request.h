#pragma once

// What one JTNetConnection request is made of: the values its setters take, copied into each
// transfer when it starts. A plain value; safe to copy across threads.

#include "platform/foundation/value.h"

#include <cstdint>
#include <optional>
#include <string>

struct JTNetRequest {
    // Bodies beyond this are refused unless the owner sets another bound.
    static constexpr std::int64_t kDefaultMaxBodyLength = 64 << 20;

    std::string method { "GET" };
    std::optional<std::string> url;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> body;
    // Name to value; values that are not strings are not sent.
    foundation::Value::Dictionary headerFields;
    // Seconds a transfer may stay idle (connecting, or waiting for bytes); 0 or less: no limit.
    double timeoutInterval { 0 };
    // Secure connections check the server's certificate and host name while this holds.
    bool sslActive { true };
    // The most body bytes a response may bring; more fail the transfer.
    std::int64_t maxBodyLength { kDefaultMaxBodyLength };
};
