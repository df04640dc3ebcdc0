// What FFmpeg sends for a web source, recorded by a loopback server: the user agent, the
// cookie line, the header lines, and a header value with a line break refused.

#include "tests/media/playback/video/video_fixture.h"

#include "platform/network/ns_http_cookie_storage.h"
#include "runtime/device/jt_user_agent_util.h"
#include "tests/support/loopback_http_server.h"

#include <httplib.h>

#include <fstream>
#include <iterator>

namespace videotest {
namespace {

using testsupport::LoopbackHttpServer;

// A missing header reads as "(none)", so an absent line compares like any other text.
std::string field(LoopbackHttpServer::Request const& request, std::string const& name)
{
    return request.header(name).value_or("(none)");
}

class Requests : public VideoFixture {
protected:
    Requests()
    {
        auto const path = www() / "served.mp4";
        testsupport::writeClip(path, { .width = 32, .height = 18, .frameRate = 10, .frames = 5, .audio = false });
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

    // Serves the clip at /clip.mp4.
    void serveClip(LoopbackHttpServer& server) const
    {
        // The handler captures its own copy of the bytes, so it does not reach back into the
        // fixture.
        server.on("GET", "/clip.mp4",
            [body = body](httplib::Request const&, httplib::Response& response) { response.set_content(body, "video/mp4"); });
    }
    // What the server heard first when a player with the header option played its clip.
    LoopbackHttpServer::Request requestWith(LoopbackHttpServer& server, Value header)
    {
        // The static counter gives every call, across all tests, a fresh id: p1, p2 and so on.
        // Because of this, no player is ended by a reused id.
        static int players = 0;
        std::string const id = "p" + std::to_string(++players);
        Value::Dictionary styles { { "src", server.url("/clip.mp4") } };
        // A null header leaves the "header" key out of the styles entirely.
        if (!header.isNull())
            styles.set("header", std::move(header));
        create(id, Value(styles));
        act("play", id);
        EXPECT_TRUE(loaded(id));
        auto const heard = server.requests();
        EXPECT_FALSE(heard.empty());
        // Only the first request is returned. With none heard, an empty Request lets the caller's
        // field checks still run.
        return heard.empty() ? LoopbackHttpServer::Request {} : heard.front();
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
        // A fresh server for each case means requests() holds only that case's traffic.
        LoopbackHttpServer server;
        serveClip(server);
        auto const heard = requestWith(server, c.header);
        EXPECT_EQ(field(heard, "User-Agent"), c.userAgent);
        EXPECT_EQ(field(heard, "Cookie"), c.cookie);
        EXPECT_EQ(field(heard, "X-Extra"), c.extra);
    }
}

TEST_F(Requests, HeaderNamesAndValuesWithLineBreaksAreRefused)
{
    LoopbackHttpServer server;
    serveClip(server);
    // A name or value containing CR or LF is dropped whole, and no injected line appears. A bad
    // "User-Agent" falls back to the app-wide agent, and only "X-Good" passes.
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
