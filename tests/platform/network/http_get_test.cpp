#include "platform/network/http_get.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

namespace {

// A loopback server on a free port, answering /page with its query and anything else 404.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_server.Get("/page", [this](httplib::Request const& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_lastQuery = request.get_param_value("q");
            }
            response.set_content("hello " + request.get_param_value("q"), "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() is ignored until the accept loop runs.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() { stop(); }

    void stop()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string url(std::string const& rest) const { return "http://127.0.0.1:" + std::to_string(m_port) + rest; }
    std::string lastQuery()
    {
        std::lock_guard lock(m_mutex);
        return m_lastQuery;
    }

private:
    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_lastQuery;
};

TEST(HTTPGet, AnswersTheServersStatusAndBody)
{
    LoopbackServer server;

    auto const page = network::httpGet(server.url("/page?q=a%20b"));
    ASSERT_TRUE(page) << page.error().description();
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "hello a b");
    EXPECT_EQ(server.lastQuery(), "a b");

    auto const missing = network::httpGet(server.url("/nothing"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(HTTPGet, FailsWithoutAnAnswerOrAnAddress)
{
    LoopbackServer server;
    std::string const url = server.url("/page");
    server.stop();

    auto const refused = network::httpGet(url);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, network::kHTTPGetTransportFailed);

    auto const bad = network::httpGet("no address");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, network::kHTTPGetBadURL);
}

}
