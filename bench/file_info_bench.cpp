// getFileInfo: on a large file, against a plain OpenSSL digest of the same file read 256 bytes
// at a time (the platform's stream loop) and read in one large buffer.

#include "bridge/file/register_file_classes.h"
#include "bridge/fileinfo/file_digest.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/value.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// 64 << 20 is 67,108,864 bytes (64 MiB). The same constant sizes the written file and the bytes
// each round reports.
constexpr std::size_t kFileSize = 64 << 20;

// A large file in the app's documents, with a main loop and a running app around it.
class LargeFileApp {
public:
    // The loop is installed as main and the file classes are registered before the app starts with
    // only the file plugin. The file is written into the app's documentPath, which the plugin call
    // names as _doc/large.bin. This constructor runs before each benchmark's loop, so writing the
    // file is never timed.
    LargeFileApp()
    {
        dispatch::MainLoop::setMain(&m_loop);
        bridge::registerFileClasses();
        runtime::testing::TestApp::Options options;
        options.plugins = { { "file", "TGFile" } };
        m_app = std::make_unique<runtime::testing::TestApp>(options);
        auto folder = std::filesystem::path(m_app->app()->appInfo()->documentPath());
        std::filesystem::create_directories(folder);
        m_path = folder / "large.bin";
        std::ofstream out(m_path, std::ios::binary);
        // One 1 MiB block is filled with bytes following i * 31 + 7, truncated to char, so the
        // content is not one repeated value. It is written 64 times, since kFileSize is an exact
        // multiple of the block.
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 31 + 7);
        for (std::size_t written = 0; written < kFileSize; written += block.size())
            out.write(block.data(), std::streamsize(block.size()));
    }
    // Teardown runs in this order: the global queues are drained so no queued work outlives the
    // app, then the app is destroyed, then the main loop is unset.
    ~LargeFileApp()
    {
        dispatch::drainGlobalQueues();
        m_app.reset();
        dispatch::MainLoop::setMain(nullptr);
    }

    std::filesystem::path const& path() const { return m_path; }

    // One getFileInfo: call, waited for until its answer reached the page.
    bool digestThroughThePlugin(std::string const& algorithm)
    {
        // Each call gets a new id (cb1, cb2, and so on). Results recorded under earlier rounds'
        // ids cannot end this round's wait.
        auto callbackId = "cb" + std::to_string(++m_calls);
        auto& frame = *m_app->mainFrame();
        auto options = foundation::Value::dictionary({ { "filePath", "_doc/large.bin" }, { "digestAlgorithm", algorithm } });
        // The method returns false if exec refuses the call. Otherwise it runs the loop until the
        // recorder holds a result for this frame and id, and returns whatever runUntil reports.
        if (!m_app->exec(frame, "file", "getFileInfo", foundation::Value::array({ callbackId, options })))
            return false;
        return m_loop.runUntil([&] { return !m_app->recorder().resultsFor(frame.frameID(), callbackId).empty(); });
    }

private:
    // m_loop is declared before m_app, so it is constructed first and outlives the app pointer.
    dispatch::MainLoop m_loop { std::make_shared<dispatch::VirtualClock>() };
    std::unique_ptr<runtime::testing::TestApp> m_app;
    std::filesystem::path m_path;
    int m_calls { 0 };
};

std::string plainDigest(std::filesystem::path const& path, EVP_MD const* md, std::size_t chunk)
{
    // The file is read `chunk` bytes per fread, and each read is fed to EVP_DigestUpdate until
    // fread returns 0. The 256-byte and 1 MiB rows differ only in this buffer size.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), md, nullptr);
    std::vector<unsigned char> buffer(chunk);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        EVP_DigestUpdate(context.get(), buffer.data(), got);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    // The result is the raw digest bytes (16 for MD5, 20 for SHA-1), not hex. The benchmark only
    // keeps it alive.
    return std::string(reinterpret_cast<char*>(digest), length);
}

// Each round is one full bridge call plus the wait for its answer to reach the page. The app and
// the file are made before the loop.
void BM_GetFileInfoAction(benchmark::State& state, std::string algorithm)
{
    LargeFileApp app;
    for (auto _ : state) {
        if (!app.digestThroughThePlugin(algorithm))
            state.SkipWithError("no answer");
    }
    // Reporting iterations times 64 MiB as bytes processed makes the output show throughput.
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}

// This calls the digest function directly, skipping the bridge. Its gap to BM_GetFileInfoAction is
// the cost of the plugin call and the answer.
void BM_FileDigestFunction(benchmark::State& state, TGDigestAlgorithm algorithm)
{
    LargeFileApp app;
    for (auto _ : state)
        benchmark::DoNotOptimize(TGFileDigestHex(app.path(), algorithm));
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}

// md is a function such as EVP_md5, called once per round to get the digest type.
void BM_PlainOpenSSLDigest(benchmark::State& state, EVP_MD const* (*md)(), std::size_t chunk)
{
    LargeFileApp app;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainDigest(app.path(), md(), chunk));
    state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}

}

// Real time is used so that work done off the benchmark's thread counts in each round.
BENCHMARK_CAPTURE(BM_GetFileInfoAction, md5, std::string("md5"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GetFileInfoAction, sha1, std::string("sha1"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FileDigestFunction, md5, TGDigestAlgorithm::md5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainOpenSSLDigest, md5_256_byte_chunks, EVP_md5, 256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainOpenSSLDigest, md5_1MiB_chunks, EVP_md5, 1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainOpenSSLDigest, sha1_1MiB_chunks, EVP_sha1, 1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
