/*
 * Covers how XHR requests end in failure: a refused connection, a stalled server, abort, a body
 * over the app's xhrBodyLimit, header fields or methods that could alter the request, malformed
 * calls, certificate checks on an HTTPS loopback server, and closing a frame. Most failures are
 * expected as a final record with readyState 4, error set, and the HTTP status seen so far (0 when
 * none arrived). Requests go through the fixture's open, send and waitForEnd. Some tests then look
 * in the plugin's connection table under "r".
 */
#include "tests/bridge/xhr/xhr_fixture.h"

#include "runtime/app/tmb_core_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "tests/support/refusing_port.h"

namespace xhrtest {
namespace {

using XhrFailure = XhrFixture;

// The expected final record of a failed request: status 0 when no response arrived, otherwise the
// status already received.
Value failedWith(std::int64_t status)
{
    return Value::dictionary({ { "readyState", 4 }, { "status", status }, { "error", true } });
}

TEST_F(XhrFailure, RefusedConnectionFailsWithStatusZero)
{
    testsupport::RefusingPort port;
    open("r", "GET", port.url("/"));
    send("r", "cb");
    auto const sent = waitForEnd("cb");

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message(), failedWith(0));
    // The bridge result status stays 1 even here; the failure is reported inside the message.
    EXPECT_EQ(sent[0].status(), 1);
    EXPECT_FALSE(sent[0].keepCallback());
    // A failed request leaves the plugin's table, so nothing remains under "r".
    EXPECT_FALSE(plugin()->connection("r"));
}

TEST_F(XhrFailure, StalledServerTimesOut)
{
    // The fourth argument is the timeout, against a path that never answers; running out of time
    // gives the same status-0 failure as a refused connection.
    open("r", "GET", server.url("/stall"), 100);
    send("r", "cb");
    auto const sent = waitForEnd("cb");

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message(), failedWith(0));
}

TEST_F(XhrFailure, AbortStopsTheRecordsAndTheIdOpensAgainOnTheSameConnection)
{
    open("r", "GET", server.url("/stall-body"));
    send("r", "first");
    // Waits for the stalled body's first progress record, so the abort hits a request that is
    // partway through its body.
    runUntil([&] { return !progressRecords(records("first")).empty(); });
    auto connection = plugin()->connection("r");
    // Counting the first callback's records now lets the last check show that abort stopped any
    // further records to it.
    std::size_t const before = records("first").size();

    // Abort clears the callback id and content length and stops the connection. Unlike a request
    // that ends, it keeps the connection in the table under "r".
    exec("abort", Value::array({ "r" }));
    EXPECT_EQ(connection->mCallbackid(), "");
    EXPECT_EQ(connection->contentLength(), 0);
    EXPECT_FALSE(connection->isRunning());
    EXPECT_EQ(plugin()->connection("r"), connection);

    // Reopening the same id reuses that connection; /chunked's 16-byte body ending done shows it
    // works again.
    open("r", "GET", server.url("/chunked"));
    send("r", "second");
    auto const second = waitForEnd("second");
    EXPECT_EQ(second.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", 16 } }));
    EXPECT_EQ(records("first").size(), before);
}

TEST_F(XhrFailure, FailureAfterTheResponseKeepsItsStatus)
{
    // With a 100-byte limit, a 1000-byte body fails after its headers arrived. The failure keeps
    // status 200, and no progress record reports more than 100 bytes.
    appSettings(Value::dictionary({ { "xhrBodyLimit", 100 } }));
    auto const sent = get("/bytes?n=1000");

    EXPECT_EQ(sent.front().message()["status"], Value(200));
    EXPECT_EQ(sent.back().message(), failedWith(200));
    for (auto const& record : progressRecords(sent))
        EXPECT_LE(record.message()["revSize"].asInt(), 100);
}

TEST_F(XhrFailure, BodyWithinTheLimitEndsDone)
{
    // A body exactly at the limit is allowed: 1000 of 1000 bytes ends done.
    appSettings(Value::dictionary({ { "xhrBodyLimit", 1000 } }));
    auto const sent = get("/bytes?n=1000");

    EXPECT_EQ(sent.back().message(), Value::dictionary({ { "readyState", 4 }, { "revSize", 1000 } }));
}

TEST_F(XhrFailure, FieldsThatCouldChangeTheRequestAreRefusedBeforeAnythingIsSent)
{
    // Each entry has a CR or LF in its name or value, a colon in its name, or an empty name.
    Value const refused[] = {
        Value::dictionary({ { "X-Test", "a\r\nX-Injected: 1" } }),
        Value::dictionary({ { "X-Test", "a\nb" } }),
        Value::dictionary({ { "X-Te\rst", "a" } }),
        Value::dictionary({ { "X-Test:", "a" } }),
        Value::dictionary({ { "", "a" } }),
    };
    int n = 0;
    for (auto const& headers : refused) {
        // A fresh callback id per case keeps each case's records apart, since waitForEnd watches
        // the last record under that id.
        std::string const callbackId = "cb" + std::to_string(n++);
        open("r", "GET", server.url("/echo"));
        send("r", callbackId, {}, headers);
        auto const sent = waitForEnd(callbackId);
        ASSERT_EQ(sent.size(), 1u) << callbackId;
        EXPECT_EQ(sent[0].message(), failedWith(0)) << callbackId;
    }
    // A method containing a space is refused in the same way.
    open("r", "GE T", server.url("/echo"));
    send("r", "method");
    EXPECT_EQ(waitForEnd("method").back().message(), failedWith(0));
    // Zero requests at the server shows that every refusal happened before anything went out.
    EXPECT_EQ(server.requestsFor("/echo"), 0);
}

TEST_F(XhrFailure, SendWithoutOpenOrMalformedCallsDoNothing)
{
    // Every call here is malformed: an unopened id, a number as id, an unknown id, and open/send
    // with a null argument list. exec still accepts the calls, but nothing may be recorded, kept
    // or requested.
    send("never-opened", "cb");
    exec("open", Value::array({ 5, "GET", server.url("/echo") }));
    exec("abort", Value::array({ "unknown" }));
    exec("overrideMimeType", Value::array({ 5, "text/plain" }));
    EXPECT_TRUE(app().exec(page(), "xhr", "open", Value()));
    EXPECT_TRUE(app().exec(page(), "xhr", "send", Value()));
    app().runUntilIdle();

    EXPECT_TRUE(app().recorder().results().empty());
    EXPECT_FALSE(plugin()->connection("never-opened"));
    EXPECT_FALSE(plugin()->connection("unknown"));
    EXPECT_EQ(server.requestsFor("/echo"), 0);
}

// settings are the app settings given before the app is made; reaches says whether the HTTPS
// request should get a response.
struct CertificateCase {
    char const* name;
    Value settings;
    bool reaches;

    friend void PrintTo(CertificateCase const& c, std::ostream* out) { *out << c.name; }
};

class XhrCertificate : public XhrFixture, public ::testing::WithParamInterface<CertificateCase> {
protected:
    // The HTTPS server gets the same routes as the plain one, so /echo answers on both.
    XhrCertificate() { testsupport::addNetworkTestRoutes(secureServer); }

    // Only turning the checks off lets a request reach it, so its certificate fails the client's
    // checks.
    LoopbackHttpServer secureServer { LoopbackHttpServer::Scheme::https };
};

TEST_P(XhrCertificate, ChecksStayOnUnlessTheAppTurnsThemOff)
{
    appSettings(GetParam().settings);
    open("r", "GET", secureServer.url("/echo"));
    send("r", "cb");
    auto const sent = waitForEnd("cb");

    if (GetParam().reaches) {
        EXPECT_EQ(sent.front().message()["status"], Value(200));
        EXPECT_EQ(sent.back().message()["readyState"], Value(4));
        EXPECT_FALSE(sent.back().message().asDictionary().contains("error"));
    } else {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].message(), failedWith(0));
    }
}

// Only the boolean false for defSSLActive turns checks off. No setting, true, and the string
// "false" all keep them on.
INSTANTIATE_TEST_SUITE_P(Settings, XhrCertificate,
    ::testing::Values(
        CertificateCase { "NoSetting", {}, false },
        CertificateCase { "ChecksOn", Value::dictionary({ { "defSSLActive", true } }), false },
        CertificateCase { "NotABoolean", Value::dictionary({ { "defSSLActive", "false" } }), false },
        CertificateCase { "TurnedOff", Value::dictionary({ { "defSSLActive", false } }), true }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(XhrFailure, ClosingTheFrameStopsItsRequests)
{
    // The second frame has its own xhr plugin, so its "r" is separate from the main page's "r".
    auto frame = app().openFrame("");
    exec("open", Value::array({ "r", "GET", server.url("/stall-body") }), frame.get());
    exec("send", Value::array({ "r", "cb" }), frame.get());
    open("r", "GET", server.url("/stall-body"));
    send("r", "kept");
    // Both requests must be partway through their bodies before the frame closes.
    runUntil([&] { return !progressRecords(records("cb", frame.get())).empty() && !progressRecords(records("kept")).empty(); });
    std::string const frameID = frame->frameID();
    // Weak references watch these lifetimes without keeping the plugin or connection alive.
    Weak<NSObject> framePlugin(frame->pluginHost().existingPlugin("xhr"));
    Weak<TGXHRConnection> closing(objc::ref_cast<TGXHR>(frame->pluginHost().existingPlugin("xhr"))->connection("r"));
    std::size_t const before = records("cb", frame.get()).size();

    // Closing frees the frame's connection at once, while the main page's "r" keeps running.
    app().app()->appWindow()->closeFrame(frame, { "none", 0 });
    EXPECT_TRUE(closing.expired()) << "the closing frame's request is freed at once";
    ASSERT_TRUE(plugin()->connection("r"));
    EXPECT_TRUE(plugin()->connection("r")->isRunning()) << "another page's request goes on";
    // Aborting the main request and dropping the last strong frame reference let the frame's
    // plugin be released once the loop is idle.
    exec("abort", Value::array({ "r" }));
    frame = nullptr;
    app().runUntilIdle();
    EXPECT_FALSE(framePlugin.lock());

    // A later request still works, and the closed frame's callback got nothing more after closing.
    auto const other = get("/empty");
    EXPECT_EQ(other.back().message()["readyState"], Value(4));
    EXPECT_EQ(app().recorder().resultsFor(frameID, "cb").size(), before);
}

}
}
