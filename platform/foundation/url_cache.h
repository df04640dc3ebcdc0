#pragma once

// The shared URL cache: response bodies kept by URL, one file each in a folder under the
// current sandbox's Caches ("Caches/URLCache"), so clearing Caches also clears them.
//
// Threading: every member may be called from any thread; each call is atomic against the
// others. sharedURLCache() lives for the whole process and follows the current sandbox.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

namespace foundation {

class NSURLCache {
public:
    static NSURLCache& sharedURLCache();

    std::filesystem::path diskPath() const;

    // Replaces what was kept for the URL.
    ErrorOr<void> storeCachedResponse(std::string_view url, std::span<std::uint8_t const> body);
    std::optional<Value::Bytes> cachedResponseForURL(std::string_view url) const;
    // Removes every kept response (and the folder with them).
    void removeAllCachedResponses();

    NSURLCache() = default;
    NSURLCache(NSURLCache const&) = delete;
    NSURLCache& operator=(NSURLCache const&) = delete;

private:
    std::filesystem::path fileFor(std::string_view url) const;

    mutable std::mutex m_mutex;
};

}
