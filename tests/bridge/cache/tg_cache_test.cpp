/*
 * Drives the TGCache plugin, reached under the name "cache", through a TestApp page. The fixture
 * writes files under the sandbox's caches folder, sends an action with a callback id of "cb" and
 * reads the answers the page recorded. The tests cover "clear", which empties the cookie store,
 * the shared URL cache and the caches folder but keeps the folder, and "calculate", which adds up
 * the bytes under that folder and answers the low 32 bits read as signed. With null arguments
 * neither action sends an answer.
 */
#include "bridge/cache/register_cache_classes.h"
#include "bridge/cache/tg_cache.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/url_cache.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::NSFileManager;
using foundation::Value;

// Maps the plugin name the page uses, "cache", to the class TGCache.
runtime::testing::TestApp::Options cacheApp()
{
    runtime::testing::TestApp::Options options;
    options.plugins = { { "cache", "TGCache" } };
    return options;
}

class TGCacheTest : public testsupport::MainLoopFixture {
protected:
    using Result = runtime::testing::BridgeRecorder::Result;

    // Registers the cache classes before any test body sends an action.
    TGCacheTest() { bridge::registerCacheClasses(); }

    // The shared cookie storage lives on after the test, so this test's cookies are removed to
    // keep them away from later tests.
    ~TGCacheTest() override { network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeAllCookies(); }

    std::filesystem::path caches() const { return app.sandbox().caches(); }

    void put(std::filesystem::path const& relative, std::string_view text)
    {
        auto& files = NSFileManager::defaultManager();
        // Creates missing parent folders first: "images/a.png" creates caches/images.
        ASSERT_TRUE(files.createDirectoryAtPath((caches() / relative).parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(caches() / relative, text));
    }

    // Sends the action and waits for its one answer (none when `arguments` is null).
    std::vector<Result> call(std::string const& action, Value arguments = Value::array({ "cb" }))
    {
        app.recorder().clear();
        // "cb" is both the first argument and the callback id the answers are collected under.
        // Null arguments are not an array, so nothing waits for an answer.
        auto answers = app.call(*app.mainFrame(), "cache", action, arguments, "cb",
            arguments.isArray() ? runtime::testing::TestApp::Wait::ForAnAnswer : runtime::testing::TestApp::Wait::No);
        EXPECT_TRUE(answers) << action;
        return answers ? *answers : std::vector<Result> {};
    }

    Value answerOf(std::string const& action)
    {
        auto results = call(action);
        EXPECT_EQ(results.size(), 1u);
        if (results.empty())
            return {};
        // Status 1 marks a success answer.
        EXPECT_EQ(results[0].status(), 1);
        return results[0].message();
    }

    runtime::testing::TestApp app { cacheApp() };
};

TEST_F(TGCacheTest, ClearEmptiesCookiesURLCacheAndTheCachesFolder)
{
    auto cookies = network::NSHTTPCookieStorage::sharedHTTPCookieStorage();
    network::NSHTTPCookie::Properties cookie;
    cookie.name = "session";
    cookie.value = "1";
    cookie.domain = "example.com";
    cookies->setCookie(network::NSHTTPCookie::cookieWithProperties(cookie));
    ASSERT_EQ(cookies->cookies().size(), 1u);
    auto& urlCache = foundation::NSURLCache::sharedURLCache();
    std::string_view const body = "cached body";
    ASSERT_TRUE(urlCache.storeCachedResponse("https://example.com/a", { reinterpret_cast<std::uint8_t const*>(body.data()), body.size() }));
    put("images/a.png", "png");
    put("b.txt", "text");

    EXPECT_EQ(answerOf("clear"), Value("sucess"));

    EXPECT_TRUE(cookies->cookies().empty());
    EXPECT_EQ(urlCache.cachedResponseForURL("https://example.com/a"), std::nullopt);
    bool isDirectory = false;
    // The folder itself must still exist as a directory after clear, not just be empty.
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(caches(), &isDirectory) && isDirectory);
    // valueOr gives a non-empty list if the listing fails, so a missing folder cannot pass for an
    // empty one.
    EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(caches()).valueOr(std::vector<std::string> { "?" }),
        std::vector<std::string> {});
}

TEST_F(TGCacheTest, ClearWithoutACachesFolderLeavesAnEmptyOne)
{
    // Even when the folder is missing beforehand, clear still answers success and leaves an empty
    // folder.
    ASSERT_TRUE(NSFileManager::defaultManager().removeItemAtPath(caches()));
    EXPECT_EQ(answerOf("clear"), Value("sucess"));
    EXPECT_EQ(NSFileManager::defaultManager().contentsOfDirectoryAtPath(caches()).valueOr(std::vector<std::string> { "?" }),
        std::vector<std::string> {});
}

TEST_F(TGCacheTest, CalculateMeasuresWhatWasWrittenSinceTheClear)
{
    // The 500 bytes written before the clear are not counted. Afterwards 100 bytes in a nested
    // folder plus 20 at the top give 120.
    put("old.bin", std::string(500, 'x'));
    answerOf("clear");
    EXPECT_EQ(answerOf("calculate"), Value(0));
    put("new/a.bin", std::string(100, 'x'));
    put("b.bin", std::string(20, 'x'));
    EXPECT_EQ(answerOf("calculate"), Value(120));
}

TEST_F(TGCacheTest, ASizeAboveTwoGiBIsAnsweredByItsLowThirtyTwoBits)
{
    std::filesystem::path const sparse = caches() / "sparse.bin";
    put("sparse.bin", "");
    // The file is grown to 3 GiB without writing it, so its size is 3221225472, which is
    // 0xC0000000.
    std::filesystem::resize_file(sparse, 3ull << 30);
    // Read as signed, 0xC0000000 is -1073741824.
    EXPECT_EQ(answerOf("calculate"), Value(-1073741824));
}

TEST_F(TGCacheTest, WithoutArgumentsNothingIsAnswered)
{
    put("kept.bin", "x");
    // With null arguments there is no answer, and kept.bin surviving shows that clear did not run.
    EXPECT_TRUE(call("clear", Value()).empty());
    EXPECT_TRUE(call("calculate", Value()).empty());
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(caches() / "kept.bin"));
}

TEST(TGCacheSize, IsTheLowThirtyTwoBitsReadAsSigned)
{
    struct Case {
        std::uint64_t bytes;
        std::int32_t answer;
    };
    // 0x80000000 becomes INT32_MIN, 4 GiB wraps to 0, and 4 GiB + 5 wraps to 5.
    for (auto const& c : { Case { 0, 0 }, Case { 0x7FFFFFFF, 2147483647 }, Case { 0x80000000, -2147483648 },
             Case { 3ull << 30, -1073741824 }, Case { 0xFFFFFFFF, -1 }, Case { 4ull << 30, 0 }, Case { (4ull << 30) + 5, 5 } })
        EXPECT_EQ(TGCache::answerForSize(c.bytes), c.answer) << c.bytes;
}

}
