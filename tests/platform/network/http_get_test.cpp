/*
 * Checks network::httpGet against a loopback HTTP server. A reachable page answers its status and
 * body, and a 404 still counts as success carrying that status. Only a refused connection or an
 * unparsable address comes back as an error, each with its own code.
 */
#include "platform/network/http_get.h"

#include "tests/support/loopback_http_server.h"
#include "tests/support/refusing_port.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(HTTPGet, AnswersTheServersStatusAndBody)
{
    testsupport::LoopbackHttpServer server;
    server.on("GET", "/page", [](httplib::Request const& request, httplib::Response& response) {
        response.set_content("hello " + request.get_param_value("q"), "text/plain");
    });

    // The query arrives percent-encoded. The server decodes it, so both the body and the recorded
    // parameter read "a b".
    auto const page = network::httpGet(server.url("/page?q=a%20b"));
    ASSERT_TRUE(page) << page.error().description();
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "hello a b");
    auto const heard = server.requests();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().parameters, (std::multimap<std::string, std::string> { { "q", "a b" } }));

    auto const missing = network::httpGet(server.url("/nothing"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(HTTPGet, FailsWithoutAnAnswerOrAnAddress)
{
    testsupport::RefusingPort port;

    auto const refused = network::httpGet(port.url("/page"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, network::kHTTPGetTransportFailed);

    auto const bad = network::httpGet("no address");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, network::kHTTPGetBadURL);
}

}
