// An XHR body from a loopback server, sent chunked in 16 KB chunks, from open: to the done
// record in a page, against `curl -o /dev/null` fetching the same body from the same server.
// Two sizes; the fitted complexity shows whether the cost grows linearly with the body. The
// body is ASCII, or text with characters of two to four bytes (whose four-byte ones become
// surrogate pairs in the page, and whose chunks end inside characters).

#include "bridge/xhr/register_xhr_classes.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "runtime/web/bridge_observer.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using foundation::Value;

constexpr std::size_t kChunk = 16 * 1024;
constexpr std::string_view kMixedLine
    = "The quick brown fox jumps over the lazy dog 0123456789 Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80\n";

// The mixed body's length for a size: whole lines only, so that it decodes.
std::size_t mixedLength(std::size_t bytes) { return bytes / kMixedLine.size() * kMixedLine.size(); }

// Answers every request on 127.0.0.1 with a chunked body of the size its path names
// ("/<bytes>" ASCII, "/<bytes>/mixed" the mixed text), one connection at a time, until destroyed.
class ChunkedBodyServer {
public:
    ChunkedBodyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 8) != 0) {
            std::perror("xhr_bench server");
            std::abort();
        }
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ChunkedBodyServer()
    {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    std::string url(std::size_t bytes, bool mixed) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + std::to_string(bytes) + (mixed ? "/mixed" : "");
    }

private:
    void serve()
    {
        std::string const ascii = std::string(kChunk, 'x');
        std::string mixed;
        while (mixed.size() < kChunk + kMixedLine.size())
            mixed += kMixedLine;
        while (!m_stopping) {
            int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                auto got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            auto const pathStart = request.find(' ') + 2;
            std::string const path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
            bool const isMixed = path.ends_with("/mixed");
            std::size_t remaining = std::stoul(path);
            if (isMixed)
                remaining = mixedLength(remaining);
            std::size_t sent = 0;
            std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            while (remaining > 0) {
                std::size_t const size = std::min(remaining, kChunk);
                char header[32];
                std::snprintf(header, sizeof header, "%zx\r\n", size);
                out += header;
                if (isMixed)
                    out.append(mixed, sent % kMixedLine.size(), size);
                else
                    out.append(ascii, 0, size);
                sent += size;
                out += "\r\n";
                remaining -= size;
                if (!sendAll(connection, out))
                    break;
                out.clear();
            }
            out += "0\r\n\r\n";
            sendAll(connection, out);
            ::close(connection);
        }
    }
    static bool sendAll(int connection, std::string const& bytes)
    {
        for (std::size_t sent = 0; sent < bytes.size();) {
            auto wrote = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                return false;
            sent += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

ChunkedBodyServer& server()
{
    static ChunkedBodyServer running;
    return running;
}

constexpr char kPage[] = R"JS(
var last = null;
var cb = vexa.bridge.callbackId(function (m) { last = m; }, function (e) { last = e; });
)JS";

// Watches the records sent to one callback id: how many, their JSON bytes, and how many were
// final (small, and dropping the callback). Called on the main thread.
class RecordWatcher final : public runtime::BridgeObserver {
public:
    explicit RecordWatcher(std::string callbackId) : m_callbackId(std::move(callbackId)) { runtime::addBridgeObserver(this); }
    ~RecordWatcher() override { runtime::removeBridgeObserver(this); }

    void resultSent(std::string const&, std::string const& callbackId, runtime::PageResult const& result) override
    {
        if (callbackId != m_callbackId)
            return;
        auto const& resultJSON = result.json;
        ++records;
        bytes += static_cast<std::int64_t>(resultJSON.size() + (result.text ? result.text->added.size() : 0));
        if (resultJSON.size() < 256 && resultJSON.find("\"keepCallback\":false") != std::string::npos)
            ++ends;
    }

    std::int64_t records { 0 };
    std::int64_t bytes { 0 };
    std::int64_t ends { 0 };

private:
    std::string m_callbackId;
};

void BM_XhrBody(benchmark::State& state, bool mixed)
{
    auto const asked = static_cast<std::size_t>(state.range(0));
    std::size_t const bytes = mixed ? mixedLength(asked) : asked;
    dispatch::MainLoop loop(std::make_shared<dispatch::VirtualClock>());
    dispatch::MainLoop::setMain(&loop);
    {
        bridge::registerXhrClasses();
        runtime::testing::TestApp app({ .launchScript = kPage, .plugins = { { "xhr", "TGXHR" } },
            .settings = Value::dictionary({ { "xhrBodyLimit", static_cast<std::int64_t>(bytes) } }) });
        auto& page = *app.mainFrame();
        auto pageValue = [&](char const* expression) { return foundation::unbox(app.evaluate(page, expression).result); };
        Value const callbackId = pageValue("cb");
        RecordWatcher watcher(callbackId.asString());
        for (auto _ : state) {
            (void)app.exec(page, "xhr", "open", Value::array({ "r", "GET", server().url(asked, mixed) }));
            (void)app.exec(page, "xhr", "send", Value::array({ "r", callbackId }));
            std::int64_t const ends = watcher.ends + 1;
            // The test face keeps every record; dropping them keeps one body's worth at most.
            if (!loop.runUntil([&] { app.recorder().clear(); return watcher.ends == ends; }, 600)) {
                state.SkipWithError("the request never ended");
                break;
            }
            app.runUntilIdle();
        }
        // Progress records carry the whole text so far: their bytes show how the work grows.
        state.counters["records"] = benchmark::Counter(static_cast<double>(watcher.records), benchmark::Counter::kAvgIterations);
        state.counters["recordBytes"] = benchmark::Counter(static_cast<double>(watcher.bytes), benchmark::Counter::kAvgIterations);
        if (pageValue("last.revSize").asInt() != static_cast<std::int64_t>(bytes))
            state.SkipWithError("the page did not receive the whole body");
    }
    dispatch::MainLoop::setMain(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetComplexityN(state.range(0));
}

void BM_CurlToDevNull(benchmark::State& state)
{
    std::string const command = "curl -s -o /dev/null " + server().url(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0)));
    state.SetComplexityN(state.range(0));
}

}

BENCHMARK_CAPTURE(BM_XhrBody, ascii, false)
    ->Arg(10 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_XhrBody, mixed, true)
    ->Arg(10 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);
BENCHMARK(BM_CurlToDevNull)->Arg(10 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);
