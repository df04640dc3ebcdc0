/*
 * Checks that the shared NSURLCache keeps its bodies under the sandbox's caches/URLCache folder,
 * keyed by the full URL including the query. Storing to a key again replaces its body, and
 * removeAllCachedResponses drops every body and deletes the folder.
 */
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/url_cache.h"

#include <gtest/gtest.h>

namespace {

using foundation::NSURLCache;
using foundation::Value;

// Views the text's bytes without copying them, as storeCachedResponse takes a span.
std::span<std::uint8_t const> bytesOf(std::string_view text) { return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() }; }

// Copies the text into Value::Bytes so it compares against the optional body the cache returns.
Value::Bytes owned(std::string_view text) { return Value::Bytes(text.begin(), text.end()); }

TEST(URLCache, KeepsOneBodyPerURLUnderTheSandboxCaches)
{
    foundation::TemporarySandbox sandbox;
    auto& cache = NSURLCache::sharedURLCache();
    EXPECT_EQ(cache.diskPath(), sandbox.sandbox().caches() / "URLCache");

    ASSERT_TRUE(cache.storeCachedResponse("https://example.com/a?x=1", bytesOf("first")));
    ASSERT_TRUE(cache.storeCachedResponse("https://example.com/b", bytesOf("other")));
    ASSERT_TRUE(cache.storeCachedResponse("https://example.com/a?x=1", bytesOf("second")));
    EXPECT_EQ(cache.cachedResponseForURL("https://example.com/a?x=1"), owned("second"));
    EXPECT_EQ(cache.cachedResponseForURL("https://example.com/b"), owned("other"));
    // Without its query the URL is a different key, so nothing is found.
    EXPECT_EQ(cache.cachedResponseForURL("https://example.com/a"), std::nullopt);

    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.cachedResponseForURL("https://example.com/b"), std::nullopt);
    // Removing every response deletes the folder itself, not only its contents.
    EXPECT_FALSE(foundation::NSFileManager::defaultManager().fileExistsAtPath(cache.diskPath()));
}

}
