#pragma once

// A tiny HTTP server on 127.0.0.1 for tests: answers GET requests for the paths it was given
// (any query ignored) with their bytes (200) and anything else with 404, one connection at a time on its own
// thread, until it is destroyed. It records the paths it was asked for. A query holding
// "unsized" gets the bytes without a Content-Length, ended by closing the connection. A held path
// trickles: its answer stops after the first bytes until release() (or the server's end), as a
// slow network would.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::map<std::string, std::vector<std::uint8_t>> files);
    ~LoopbackHttpServer();
    LoopbackHttpServer(LoopbackHttpServer const&) = delete;
    LoopbackHttpServer& operator=(LoopbackHttpServer const&) = delete;

    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string const& path) const;
    std::vector<std::string> requestedPaths() const;
    // Answers for the path send `bytes` bytes of the body, then wait for release().
    void holdAfter(std::string const& path, std::size_t bytes);
    void release();

private:
    void serve();
    void answer(int connection);

    std::map<std::string, std::vector<std::uint8_t>> m_files;
    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stopping { false };
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<std::string> m_requested;
    std::map<std::string, std::size_t> m_held;
    bool m_release { false };
    std::thread m_thread;
};

}
