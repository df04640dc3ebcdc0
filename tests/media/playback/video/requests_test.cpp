// What FFmpeg sends for a web source, recorded by a loopback server: the user agent, the
// cookie line, the header lines, and a header value with a line break refused.

#include "tests/media/playback/video/video_fixture.h"

#include "platform/network/ns_http_cookie_storage.h"
#include "runtime/device/jt_user_agent_util.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace videotest {
namespace {

// Serves one clip at /clip.mp4 and records the header fields of every request for it.
class RecordingServer {
public:
    explicit RecordingServer(std::string body)
    {
        m_server.Get("/clip.mp4", [this, body](httplib::Request const& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request.headers);
            }
            response.set_content(body, "video/mp4");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~RecordingServer()
    {
        m_server.stop();
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/clip.mp4"; }
    std::optional<httplib::Headers> firstRequest() const
    {
        std::lock_guard lock(m_mutex);
        if (m_requests.empty())
            return std::nullopt;
        return m_requests.front();
    }

private:
    httplib::Server m_server;
    int m_port { 0 };
    mutable std::mutex m_mutex;
    std::vector<httplib::Headers> m_requests;
    std::thread m_thread;
};

std::string field(httplib::Headers const& headers, std::string const& name)
{
    auto found = headers.find(name);
    return found == headers.end() ? std::string("(none)") : found->second;
}

class Requests : public VideoFixture {
protected:
    Requests()
    {
        auto const path = www() / "served.mp4";
        ziptest::writeClip(path, { .width = 32, .height = 18, .frameRate = 10, .frames = 5, .audio = false });
        std::ifstream in(path, std::ios::binary);
        body.assign(std::istreambuf_iterator<char>(in), {});
        JTUserAgentUtil::setCurrentUserAgent("VexaTest/1.0");
        network::NSHTTPCookie::Properties cookie;
        cookie.name = "session";
        cookie.value = "abc";
        cookie.domain = "127.0.0.1";
        network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(network::NSHTTPCookie::cookieWithProperties(cookie));
    }
    ~Requests() override
    {
        JTUserAgentUtil::setCurrentUserAgent({});
        network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeAllCookies();
    }

    // What the server heard when a player with the header option played its clip.
    httplib::Headers requestWith(RecordingServer& server, Value header)
    {
        static int players = 0;
        std::string const id = "p" + std::to_string(++players);
        Value::Dictionary styles { { "src", server.url() } };
        if (!header.isNull())
            styles.set("header", std::move(header));
        create(id, Value(styles));
        act("play", id);
        EXPECT_TRUE(loaded(id));
        auto heard = server.firstRequest();
        EXPECT_TRUE(heard);
        return heard.value_or(httplib::Headers {});
    }

    std::string body;
};

TEST_F(Requests, HeaderOptionDecidesUserAgentHeaderLinesAndTheCookie)
{
    struct Case {
        char const* why;
        Value header;
        char const* userAgent;
        char const* cookie;
        char const* extra;
    } const cases[] = {
        { "no header option", Value(), "VexaTest/1.0", "session=abc", "(none)" },
        { "user agent and a header line", Value::dictionary({ { "User-Agent", "A" }, { "X-Extra", "v" } }), "A", "(none)", "v" },
        { "only a user agent", Value::dictionary({ { "user_agent", "A" } }), "A", "session=abc", "(none)" },
        { "a header that is no dictionary", Value::array({ "X-Extra", "v" }), "VexaTest/1.0", "session=abc", "(none)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingServer server(body);
        auto const heard = requestWith(server, c.header);
        EXPECT_EQ(field(heard, "User-Agent"), c.userAgent);
        EXPECT_EQ(field(heard, "Cookie"), c.cookie);
        EXPECT_EQ(field(heard, "X-Extra"), c.extra);
    }
}

TEST_F(Requests, HeaderNamesAndValuesWithLineBreaksAreRefused)
{
    RecordingServer server(body);
    auto const heard = requestWith(server, Value::dictionary({
                                               { "X-Bad", "v\r\nX-Injected: value" },
                                               { "X-Split\nX-Name-Injected", "w" },
                                               { "User-Agent", "A\r\nX-Agent-Injected: 1" },
                                               { "X-Good", "g" },
                                           }));
    EXPECT_EQ(field(heard, "X-Good"), "g");
    for (char const* smuggled : { "X-Injected", "X-Name-Injected", "X-Agent-Injected", "X-Bad" })
        EXPECT_EQ(field(heard, smuggled), "(none)") << smuggled;
    EXPECT_EQ(field(heard, "User-Agent"), "VexaTest/1.0");
}

}
}
