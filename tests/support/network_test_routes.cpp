/*
 * Registers the shared test routes on a loopback server, each as a lambda that fills a response
 * from a request. Bodies are either set whole, so the library can send their length, or produced
 * by content providers that write into a sink on the serving thread. Chunked providers send each
 * write as a chunk, while the plain provider leaves the length open. The /split, /stall and
 * /stall-body handlers capture the server by reference and block their serving thread in its
 * waitForRelease() or waitForEnd(), so they rely on that server object being alive while they run.
 */
#include "tests/support/network_test_routes.h"

#include "tests/support/loopback_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

namespace testsupport {

namespace {

// Puts the text in double quotes for a JSON string, escaping only quotes and backslashes with a
// leading backslash: ab"c becomes "ab\"c".
std::string jsonText(std::string const& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}

// Appends one decimal number and a newline at a time until the text is at least `length` long,
// then cuts the overshoot: for length 5 the loop builds "0\n1\n2\n" (6 bytes) and the result is
// "0\n1\n2". Length 0 runs no pass and gives an empty string.
std::string countingText(std::size_t length)
{
    std::string text;
    text.reserve(length + 16);
    // The test reads the size before each append, so the last line appended is the one that
    // reaches or passes the length.
    for (std::size_t n = 0; text.size() < length; ++n)
        text += std::to_string(n) + "\n";
    text.resize(length);
    return text;
}

void addNetworkTestRoutes(LoopbackHttpServer& server)
{
    using httplib::DataSink;
    using httplib::Request;
    using httplib::Response;

    // The reply depends only on the request, so one handler serves all three methods.
    auto echo = [](Request const& request, Response& response) {
        response.set_header("X-Reply", "yes");
        // Response headers are a multimap, so these two emplace calls put X-Twice in the reply
        // twice, with "one" first and "two" second.
        response.headers.emplace("X-Twice", "one");
        response.headers.emplace("X-Twice", "two");
        // A request without X-Test gives "test":"", because get_header_value falls back to an
        // empty string.
        response.set_content("{\"method\":" + jsonText(request.method) + ",\"body\":" + jsonText(request.body)
                + ",\"test\":" + jsonText(request.get_header_value("X-Test")) + "}",
            "application/json");
    };
    for (char const* method : { "GET", "POST", "PUT" })
        server.on(method, "/echo", echo);
    server.on("GET", "/chunked", [](Request const&, Response& response) {
        // One provider call writes all three parts and then calls done(), which ends the chunked
        // body; returning true means the provider did not fail.
        response.set_chunked_content_provider("text/plain; charset=utf-8", [](std::size_t, DataSink& sink) {
            for (std::string_view part : { "alpha ", "beta ", "gamma" })
                sink.write(part.data(), part.size());
            sink.done();
            return true;
        });
    });
    server.on("GET", "/unknown-length", [](Request const&, Response& response) {
        // A provider given no length makes the body's end known only when the connection closes;
        // 14 is the byte count of the literal.
        response.set_content_provider("text/plain", [](std::size_t, DataSink& sink) {
            sink.write("no length here", 14);
            sink.done();
            return true;
        });
    });
    // The first piece goes out on its own, and this serving thread then blocks in
    // waitForRelease(). A client can therefore see kSplitFirst arrive before kSplitRest is sent.
    server.on("GET", "/split", [&server](Request const&, Response& response) {
        response.set_chunked_content_provider("text/plain", [&server](std::size_t, DataSink& sink) {
            sink.write(kSplitFirst.data(), kSplitFirst.size());
            server.waitForRelease();
            sink.write(kSplitRest.data(), kSplitRest.size());
            sink.done();
            return true;
        });
    });
    server.on("GET", "/gbk", [](Request const& request, Response& response) {
        std::string type = "text/plain";
        // The charset query value only labels the body; the GBK bytes are sent unchanged whatever
        // it says.
        if (request.has_param("charset"))
            type += "; charset=" + request.get_param_value("charset");
        response.set_content(std::string(kGbkBody), type.c_str());
    });
    server.on("GET", "/empty", [](Request const&, Response& response) { response.set_content("", "text/plain"); });
    server.on("GET", "/bytes", [](Request const& request, Response& response) {
        response.set_content(std::string(std::stoul(request.get_param_value("n")), 'x'), "text/plain");
    });
    server.on("GET", "/counting", [](Request const& request, Response& response) {
        // The provider runs after this handler returns, so the text lives in a shared_ptr that the
        // provider's copy of `text` keeps alive until the response is done.
        auto const text = std::make_shared<std::string>(countingText(std::stoul(request.get_param_value("n"))));
        response.set_chunked_content_provider("text/plain", [text](std::size_t offset, DataSink& sink) {
            // `offset` counts the bytes already taken, and each call sends at most 64 KiB from
            // there. For n = 150000 the pieces are 65536, 65536 and 18928 at offsets 0, 65536 and
            // 131072, with done() after the last. For n = 0 the single piece is empty and ends the
            // body at once.
            std::size_t const piece = std::min<std::size_t>(64 * 1024, text->size() - offset);
            sink.write(text->data() + offset, piece);
            if (offset + piece == text->size())
                sink.done();
            return true;
        });
    });
    server.on("GET", "/missing", [](Request const&, Response& response) {
        response.status = 404;
        response.set_content("nothing here", "text/plain");
    });
    server.on("GET", "/redirect", [](Request const&, Response& response) { response.set_redirect("/echo"); });
    server.on("GET", "/auth", [](Request const& request, Response& response) {
        // "me:pw" in base64.
        if (request.get_header_value("Authorization") == "Basic bWU6cHc=") {
            response.set_content("welcome", "text/plain");
            return;
        }
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
        response.set_content("who are you?", "text/plain");
    });
    // The handler blocks in waitForEnd() and sets no response, so nothing is sent while it waits.
    server.on("GET", "/stall", [&server](Request const&, Response&) { server.waitForEnd(); });
    server.on("GET", "/stall-body", [&server](Request const&, Response& response) {
        response.set_chunked_content_provider("text/plain", [&server](std::size_t, DataSink& sink) {
            sink.write("partial", 7);
            // Returning false after the wait reports a failed provider, so the body is dropped
            // instead of being ended with a final chunk.
            server.waitForEnd();
            return false;
        });
    });
}

}
