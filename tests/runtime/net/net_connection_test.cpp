/*
 * Runs JTNetConnection against a loopback HTTP server and checks what it tells its delegate.
 * NetDelegateProbe is registered as an Objective-C–style class whose delegate selectors map to
 * members that log events, collect the body and can keep each data chunk. The NetConnection
 * fixture wires a new connection to the probe. Its run helper starts the connection and pumps the
 * main loop until the probe has logged finished or failed. Tests cover the normal event order,
 * chunk buffer reuse, URL error codes, reset, and release in the middle of a transfer.
 */
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/class_builder.h"
#include "runtime/net/jt_net_connection.h"
#include "runtime/net/ns_http_url_response.h"
#include "platform/foundation/ns_url_error.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/network_test_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records what a connection tells its delegate.
class NetDelegateProbe : public NSObject {
    OBJC_CLASS(NetDelegateProbe, NSObject)
public:
    // Binds each delegate selector the connection sends to the recording member that handles it.
    static void defineMethods(objc::ClassBuilder<NetDelegateProbe>& b)
    {
        using Self = NetDelegateProbe;
        b.method("netConnection:didReceiveResponse:", &Self::responded);
        b.method("netConnection:didReceiveData:", &Self::received);
        b.method("netConnectionFinished:", &Self::finished);
        b.method("netConnection:didFailWithError:", &Self::failed);
    }

    void responded(Ref<JTNetConnection>, Ref<NSHTTPURLResponse> response)
    {
        events.push_back("response " + std::to_string(response->statusCode()));
    }
    void received(Ref<JTNetConnection>, Ref<foundation::NSData> data)
    {
        // Consecutive data callbacks log a single "data" event, so event lists don't depend on how
        // many chunks the body came in.
        if (events.empty() || events.back() != "data")
            events.push_back("data");
        body.append(data->bytes().begin(), data->bytes().end());
        // Holding the NSData refs lets the chunk test check that a kept chunk's bytes are not
        // overwritten by later chunks.
        if (keepChunks)
            chunks.push_back(data);
    }
    void finished(Ref<JTNetConnection>) { events.push_back("finished"); }
    void failed(Ref<JTNetConnection>, Ref<foundation::NSError> error)
    {
        events.push_back("failed " + std::to_string(error->code()));
        EXPECT_EQ(error->domain(), NSURLErrorDomain);
    }
    // True once the last event is terminal; run uses this as its stop condition.
    bool ended() const { return !events.empty() && (events.back() == "finished" || events.back().starts_with("failed")); }

    std::vector<std::string> events;
    std::string body;
    bool keepChunks { false };
    std::vector<Ref<foundation::NSData>> chunks;
};

OBJC_DEFINE_CLASS(NetDelegateProbe)

namespace nettest {

using testsupport::LoopbackHttpServer;
namespace {

class NetConnection : public testsupport::MainLoopFixture {
protected:
    NetConnection() { testsupport::addNetworkTestRoutes(server); }

    Ref<JTNetConnection> connectionTo(std::string url)
    {
        auto connection = objc::make<JTNetConnection>();
        connection->setDelegate(probe);
        connection->setReqUrl(std::move(url));
        return connection;
    }
    // Returns the probe's whole log, including anything logged before this start, so tests clear
    // it before reusing the probe.
    std::vector<std::string> run(JTNetConnection& connection)
    {
        connection.start();
        runUntil([&] { return probe->ended(); });
        return probe->events;
    }

    LoopbackHttpServer server;
    Ref<NetDelegateProbe> probe = objc::make<NetDelegateProbe>();
};

TEST_F(NetConnection, TellsTheResponseTheBodyInOrderThenTheEnd)
{
    auto connection = connectionTo(server.url("/chunked"));

    // All chunks collapse into one "data" event, and the connection reports not running once it
    // has finished.
    EXPECT_EQ(run(*connection), (std::vector<std::string> { "response 200", "data", "finished" }));
    EXPECT_EQ(probe->body, "alpha beta gamma");
    EXPECT_FALSE(connection->isRunning());
}

// Chunk buffers are used again once their readers let them go, never while one keeps them.
TEST_F(NetConnection, ChunksKeptByTheReaderStayAsTheyCameWhileLaterOnesArrive)
{
    // 3 << 20 is 3,145,728 bytes of counting text.
    std::string const body = testsupport::countingText(3 << 20);
    for (bool const keep : { true, false }) {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        // A new probe for each pass, so the chunks and log of one pass don't mix with the next.
        probe = objc::make<NetDelegateProbe>();
        probe->keepChunks = keep;
        auto connection = connectionTo(server.url("/counting?n=" + std::to_string(body.size())));
        // The limit equals the body size exactly, so this transfer stays within it.
        connection->setMaxBodyLength(static_cast<std::int64_t>(body.size()));
        EXPECT_EQ(run(*connection).back(), "finished");
        EXPECT_EQ(probe->body, body);
        std::string joined;
        for (auto const& chunk : probe->chunks)
            joined.append(chunk->bytes().begin(), chunk->bytes().end());
        // Kept chunks joined give the body back unchanged; dropped ones leave the chunk list
        // empty.
        EXPECT_EQ(joined, keep ? body : std::string());
    }
}

TEST_F(NetConnection, FailuresCarryTheirURLErrorCode)
{
    struct Case {
        char const* name;
        std::string url;
        std::string method;
        foundation::Value::Dictionary fields;
        std::int64_t maxBodyLength;
        std::int64_t code;
    };
    // A second server speaking https, whose certificate the connection reports as untrusted.
    LoopbackHttpServer secure(LoopbackHttpServer::Scheme::https);
    testsupport::addNetworkTestRoutes(secure);
    // A header value carrying CR LF and a method containing a space are refused with
    // NSURLErrorBadURL, and ftp with NSURLErrorUnsupportedURL. A 5000-byte body against a
    // 1000-byte limit gives NSURLErrorDataLengthExceedsMaximum.
    Case const cases[] = {
        { "unsafe field", server.url("/echo"), "GET", { { "X-A", "1\r\n\r\nGET / HTTP/1.1" } }, 1000, NSURLErrorBadURL },
        { "method not a token", server.url("/echo"), "GET /x", {}, 1000, NSURLErrorBadURL },
        { "other scheme", "ftp://127.0.0.1/", "GET", {}, 1000, NSURLErrorUnsupportedURL },
        { "body too long", server.url("/bytes?n=5000"), "GET", {}, 1000, NSURLErrorDataLengthExceedsMaximum },
        { "untrusted certificate", secure.url("/echo"), "GET", {}, 1000, NSURLErrorServerCertificateUntrusted },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        probe->events.clear();
        auto connection = connectionTo(c.url);
        connection->setReqMethod(c.method);
        connection->setAllHTTPHeaderFields(c.fields);
        connection->setMaxBodyLength(c.maxBodyLength);
        EXPECT_EQ(run(*connection).back(), "failed " + std::to_string(c.code));
    }
    // Neither refused /echo request reached the plain server; the untrusted case went to the
    // secure server, which counts its requests apart.
    EXPECT_EQ(server.requestsFor("/echo"), 0);

    probe->events.clear();
    auto withoutUrl = objc::make<JTNetConnection>();
    withoutUrl->setDelegate(probe);
    // Without a URL the connection fails at once with NSURLErrorBadURL and never reports a
    // response.
    EXPECT_EQ(run(*withoutUrl), (std::vector<std::string> { "failed " + std::to_string(NSURLErrorBadURL) }));
}

TEST_F(NetConnection, ResetDropsEverythingOfTheTransferAndStartBeginsAfresh)
{
    auto connection = connectionTo(server.url("/stall-body"));
    connection->start();
    // Waits until the first part of /stall-body's body has arrived, so reset meets a transfer in
    // progress.
    runUntil([&] { return probe->body == "partial"; });

    connection->reset();
    EXPECT_FALSE(connection->isRunning());
    probe->events.clear();
    probe->body.clear();
    connection->setReqUrl(server.url("/empty"));

    // Only the new transfer is reported, so nothing of the stalled one reaches the probe after
    // reset.
    EXPECT_EQ(run(*connection), (std::vector<std::string> { "response 200", "finished" }));
    EXPECT_EQ(probe->body, "");
}

TEST_F(NetConnection, AReleasedConnectionTellsNothingMore)
{
    {
        auto connection = connectionTo(server.url("/stall-body"));
        connection->start();
        runUntil([&] { return probe->body == "partial"; });
    }
    probe->events.clear();

    auto next = connectionTo(server.url("/empty"));
    // Only the second connection's events appear while the loop runs, so the released one tells
    // the probe nothing more.
    EXPECT_EQ(run(*next), (std::vector<std::string> { "response 200", "finished" }));
}

}
}
