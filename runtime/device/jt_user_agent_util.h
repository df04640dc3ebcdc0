#pragma once

// The user agent the runtime's own requests carry. Process-wide; safe from any thread.

#include <string>

class JTUserAgentUtil {
public:
    static constexpr char kDefaultUserAgent[]
        = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148 Vexa";

    JTUserAgentUtil() = delete;

    // "currentUserAgent".
    static std::string currentUserAgent();
    // Test face and hosts; an empty text puts the default back.
    static void setCurrentUserAgent(std::string userAgent);
};
