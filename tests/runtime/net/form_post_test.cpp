/*
 * Posts form fields to a loopback HTTP server through runtime::net::postForm and checks the
 * encoded body, the JSON answer and the failure codes. The FormPost fixture registers the net
 * classes and installs the shared test routes. Its post helper then runs the main loop until
 * either the success or the failure callback fires.
 */
#include "platform/foundation/ns_url_error.h"
#include "platform/objc/named_call.h"
#include "runtime/net/http_form_post.h"
#include "runtime/net/qn_af_http_request_operation_manager.h"
#include "runtime/net/register_net_classes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/network_test_routes.h"

#include <gtest/gtest.h>

#include <optional>

using foundation::Value;

namespace {

class FormPost : public testsupport::MainLoopFixture {
protected:
    FormPost()
    {
        runtime::net::registerNetClasses();
        testsupport::addNetworkTestRoutes(server);
    }

    // The answer, or the failure's code.
    std::pair<std::optional<Value>, std::optional<std::int64_t>> post(std::string const& path, Value::Dictionary const& fields)
    {
        std::optional<Value> answer;
        std::optional<std::int64_t> failure;
        EXPECT_TRUE(runtime::net::postForm(server.url(path), fields, [&](Value value) { answer = std::move(value); },
            [&](Ref<foundation::NSError> error) { failure = error ? error->code() : 0; }));
        runUntil([&] { return answer || failure; });
        // Drains work still queued after the callback, so nothing of one post spills into the next
        // post in the same test.
        loop.runUntilIdle();
        return { answer, failure };
    }

    testsupport::LoopbackHttpServer server;
};

TEST(NetworkModuleFront, EveryFormPostCallFitsAMethodOfTheModulesClasses)
{
    runtime::net::registerNetClasses();
    for (auto const& call : runtime::net::httpFormPostCalls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt);
}

TEST_F(FormPost, SendsTheFieldsEncodedAndReadsTheJSONAnswer)
{
    auto [answer, failure] = post("/echo", { { "appid", "a&b=c" }, { "n", 3 }, { "skipped", Value::array({ 1 }) }, { "wap", "https://x/ y" } });
    ASSERT_TRUE(answer);
    EXPECT_FALSE(failure);
    EXPECT_EQ((*answer)["method"], Value("POST"));
    // In the body, reserved characters and the space are percent-encoded and the number is written
    // as 3. The array-valued field is left out entirely.
    EXPECT_EQ((*answer)["body"], Value("appid=a%26b%3Dc&n=3&wap=https%3A%2F%2Fx%2F%20y"));
}

TEST_F(FormPost, AnErrorStatusOrAnAnswerThatIsNotJSONFails)
{
    // /missing answers with an error status, and /chunked answers with a body that is not JSON;
    // both give NSURLErrorBadServerResponse.
    EXPECT_EQ(post("/missing", {}).second, NSURLErrorBadServerResponse);
    EXPECT_EQ(post("/chunked", {}).second, NSURLErrorBadServerResponse);
    // A failed post delivers no answer at all.
    EXPECT_FALSE(post("/missing", {}).first);
}

}
