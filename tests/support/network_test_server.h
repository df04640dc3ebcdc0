#pragma once

// A loopback HTTP (or HTTPS, with a self-signed certificate for 127.0.0.1) server for the network
// tests, on a free port of 127.0.0.1, serving on its own threads until it is destroyed:
//   /echo            200 JSON {"method", "body", "test": the X-Test field or ""}, with the fields
//                    X-Reply: yes and X-Twice sent twice ("one", "two")
//   /chunked         200 chunked: "alpha ", "beta ", "gamma"
//   /unknown-length  200 "no length here", no Content-Length, ended by closing the connection
//   /split           200 chunked: kSplitFirst, then, once releaseSplit() was called, kSplitRest
//   /gbk?charset=c   200 kGbkBody as text/plain, with "; charset=c" when c is given
//   /empty           200 with an empty body
//   /bytes?n=N       200 N bytes "x"
//   /counting?n=N    200 chunked: N bytes of countingText(N), sent 64 KiB at a time
//   /missing         404 "nothing here"
//   /redirect        302 to /echo
//   /auth            401 with a basic challenge unless the request has user "me", password "pw";
//                    then 200 "welcome"
//   /stall           never answers
//   /stall-body      200 chunked "partial", then never goes on
// Stalled answers end when the server is destroyed. Thread-safe.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace testsupport {

inline constexpr std::string_view kSplitFirst = "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8";
inline constexpr std::string_view kSplitRest = "\x96\xE7\x95\x8C";
// "你好，世界" in GBK.
inline constexpr std::string_view kGbkBody = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7";
inline constexpr std::string_view kGbkText = "你好，世界";

// The decimal numbers from 0 on, one a line, cut to `length` bytes: no stretch repeats another.
std::string countingText(std::size_t length);

class NetworkTestServer {
public:
    enum class Scheme { http, https };

    explicit NetworkTestServer(Scheme = Scheme::http);
    ~NetworkTestServer();
    NetworkTestServer(NetworkTestServer const&) = delete;
    NetworkTestServer& operator=(NetworkTestServer const&) = delete;

    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(std::string_view path) const;
    // How many requests reached the path.
    int requestsFor(std::string const& path) const;
    void releaseSplit();

private:
    void addRoutes();
    void count(std::string const& path);
    // Waits until the flag is set or the server is going away.
    void waitFor(bool const& flag);

    Scheme m_scheme;
    std::unique_ptr<httplib::Server> m_server;
    int m_port { 0 };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex.
    std::map<std::string, int> m_requests;
    bool m_splitReleased { false };
    bool m_stopping { false };
    std::thread m_thread;
};

}
