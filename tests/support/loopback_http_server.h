#pragma once

// The tests' HTTP server: plain, or HTTPS with a certificate for 127.0.0.1 that no authority
// signed, on a free port of 127.0.0.1, serving on threads of its own until it is destroyed. Each
// connection carries one request, so that stopping never waits on an idle keep-alive. It answers
//   - a file it was given: a GET with its bytes (any query ignored), whole whatever range was
//     asked, as a server without ranges does, so that media readers stream it instead of seeking.
//     A query holding "unsized" gets the bytes without a Content-Length, ended by closing the
//     connection. A held file trickles: its answer stops after the first bytes until release()
//     (or the server's end), as a slow network would;
//   - a route a test added, as its handler answers (a HEAD as the route's GET);
//   - anything else with 404.
// It records every request it was asked, in order.
//
// Threading: every member may be called from any thread; handlers run on the server's threads.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace testsupport {

class LoopbackHttpServer {
public:
    enum class Scheme { http, https };
    // By path ("/a.png").
    using Files = std::map<std::string, std::vector<std::uint8_t>>;
    using Handler = std::function<void(httplib::Request const&, httplib::Response&)>;

    // A request as it arrived.
    struct Request {
        std::string method;
        // Without the query.
        std::string path;
        // The path and query as sent ("/page?q=a%20b").
        std::string target;
        // The query's parameters, decoded.
        std::multimap<std::string, std::string> parameters;
        std::vector<std::pair<std::string, std::string>> headers;

        // The first header field of that name, in any case.
        std::optional<std::string> header(std::string_view name) const;
    };

    explicit LoopbackHttpServer(Scheme = Scheme::http);
    explicit LoopbackHttpServer(Files files, Scheme = Scheme::http);
    ~LoopbackHttpServer();
    LoopbackHttpServer(LoopbackHttpServer const&) = delete;
    LoopbackHttpServer& operator=(LoopbackHttpServer const&) = delete;

    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(std::string_view path) const;
    int port() const { return m_port; }

    // From now on, requests with the method ("GET", "POST"...) for the path are answered by
    // the handler.
    void on(std::string method, std::string path, Handler handler);

    std::vector<Request> requests() const;
    // The targets asked for, in order.
    std::vector<std::string> requestedPaths() const;
    // How many requests reached the path (any query).
    int requestsFor(std::string_view path) const;

    // Answers for the file send `bytes` bytes of it, then wait for release().
    void holdAfter(std::string const& path, std::size_t bytes);
    // Held files and handlers waiting for it go on, now and from now on.
    void release();
    // For handlers: waits until release() or the server's end; answers whether it was released.
    bool waitForRelease();
    // For handlers: waits until the server is going away.
    void waitForEnd();

private:
    void dispatch(httplib::Request const&, httplib::Response&);
    void answerFile(httplib::Request const&, httplib::Response&, std::shared_ptr<std::vector<std::uint8_t> const> bytes);
    // Waits until the flag is set or the server is going away; answers the flag.
    bool waitFor(bool const& flag);

    Scheme m_scheme;
    std::unique_ptr<httplib::Server> m_server;
    int m_port { 0 };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex.
    std::map<std::string, std::shared_ptr<std::vector<std::uint8_t> const>> m_files;
    std::map<std::pair<std::string, std::string>, Handler> m_routes;
    std::vector<Request> m_requests;
    std::map<std::string, std::size_t> m_held;
    bool m_released { false };
    bool m_stopping { false };
    std::thread m_thread;
};

}
