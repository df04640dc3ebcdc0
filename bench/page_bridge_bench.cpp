// The script bridge in both engines: 10,000 synchronous round trips (execSync) and 10,000
// asynchronous answers (exec, answered through a callback), from a page to an echo plugin;
// 10,000 reflection calls of a native method (the reflection bridge's __exec); and the time from
// starting the host to its page's first line, per engine; and 10,000 remote notifications
// delivered to one push listener of the page, beside the answers of the same JSON.

#include "bridge/invocation/register_invocation_classes.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "page_bench_app.h"
#include "runtime/testing/test_app.h"
#include "runtime/engine/tmb_core.h"
#include "services/register_services_classes.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// posix_spawn is passed this environment below, so the host starts with this process's variables.
extern char** environ;

// echo answers asynchronously through the callback whose id is its first argument, putting the
// second argument under "n". echoSync returns its first argument as an int.
class BenchEcho : public TGPlugin {
    OBJC_CLASS(BenchEcho, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<BenchEcho>& b)
    {
        TMBScriptActions::action(b, "echo:", &BenchEcho::echo);
        TMBScriptActions::action(b, "echoSync:", &BenchEcho::echoSync);
    }
    // Keeps the callback, so one registration hears every answer.
    void echo(Ref<TGMethod> m) { toSucessCallback(m->callbackId(), foundation::Value::Dictionary { { "n", m->getArgumentAtIndex(1) } }, true); }
    // The scripts add these results up. For i from 0 to 9999 the sum comes to 49,995,000.
    Ref<foundation::NSData> echoSync(Ref<TGMethod> m) { return resultWithInt(m->getArgumentAtIndex(0).asInt()); }
};

OBJC_DEFINE_CLASS(BenchEcho)

namespace {

// This is both the number of calls each iteration's script makes and the items counted per
// iteration.
constexpr int kCalls = 10'000;

using benchapp::Engine;

// The echo and reflection plugins' app.
class BridgeBench : public benchapp::PageBenchApp {
public:
    explicit BridgeBench(Engine engine)
        : PageBenchApp(engine, options())
    {
    }

private:
    // options() runs in the base-class initializer, so these classes are registered before
    // PageBenchApp builds the TestApp. The map gives the plugin names the scripts use for each
    // class.
    static runtime::testing::TestApp::Options options()
    {
        objc::registerClass<BenchEcho>();
        bridge::registerInvocationClasses();
        services::registerServicesClasses();
        runtime::testing::TestApp::Options options;
        options.plugins = { { "echo", "BenchEcho" }, { "invocation", "TGInvocation" }, { "push", "TGPush" } };
        return options;
    }
};

void ExecSyncRoundTrips(benchmark::State& state)
{
    // state.range(0) carries the Engine as an int from the Arg lists at the bottom: 0 for script
    // and 1 for page, in the enum's order.
    BridgeBench bench(static_cast<Engine>(state.range(0)));
    // The script ends with sum, so evaluate returns only after all 10,000 synchronous calls have
    // finished.
    std::string const script = "var sum = 0; for (var i = 0; i < " + std::to_string(kCalls)
        + "; i++) sum += vexa.bridge.execSync('echo', 'echoSync', [i]); sum";
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.evaluate(script));
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void ReflectionRoundTrips(benchmark::State& state)
{
    BridgeBench bench(static_cast<Engine>(state.range(0)));
    // One object is made before the loop. Its .value is the handle that each __exec call passes to
    // call hash with no arguments, and each answer's .value is added to sum.
    std::string const script = "var object = vexa.bridge.execSync('invocation', '__newObject', ['NSObject']); var sum = 0;"
        "for (var i = 0; i < " + std::to_string(kCalls) + "; i++) sum += vexa.bridge.execSync('invocation', '__exec', [object.value, 'hash', []]).value; sum";
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.evaluate(script));
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void ExecAnswers(benchmark::State& state)
{
    BridgeBench bench(static_cast<Engine>(state.range(0)));
    // One callback id serves all calls. The script returns 0 at once, while the answers may still
    // be in flight.
    std::string const script = "var answered = 0; var id = vexa.bridge.callbackId(function () { answered++; });"
        "for (var i = 0; i < " + std::to_string(kCalls) + "; i++) vexa.bridge.exec('echo', 'echo', [id, i]); 0";
    for (auto _ : state) {
        bench.evaluate(script);
        // The script resets answered to 0 on every run, so each iteration waits for exactly kCalls
        // answers, polling through evaluate.
        bench.waitFor([&] { return bench.evaluate("answered").asInt() == kCalls; });
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// Each remote notification as the application delegate forwards it, to one receive listener.
void PushDeliveries(benchmark::State& state)
{
    BridgeBench bench(static_cast<Engine>(state.range(0)));
    // Defines delivered and a counting execCallback_Push, then adds a receive listener through the
    // push plugin.
    bench.evaluate("var delivered = 0; var __Mkey__Push__ = { execCallback_Push: function () { delivered++; } };"
                   "vexa.bridge.exec('push', 'addEventListener', ['', 'cb', 'receive']); 0");
    // A condition that is already true still pumps the loop once, so the listener's registration
    // is handled before timing starts.
    bench.waitFor([] { return true; });
    std::vector<Ref<NSObject>> messages;
    // The messages are boxed outside the timed loop, so only their delivery is measured.
    for (int i = 0; i < kCalls; i++)
        messages.push_back(foundation::box(foundation::Value::dictionary({ { "n", i } })));
    // delivered is never reset, so the target grows by kCalls each iteration. After two iterations
    // it is 20,000.
    int expected = 0;
    for (auto _ : state) {
        for (auto const& message : messages)
            TMBCore::handleSysEvent(TMBCoreSysEventRemoteNotification, message);
        expected += kCalls;
        bench.waitFor([&] { return bench.evaluate("delivered").asInt() == expected; });
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// Starts the host on an app whose page prints one line and leaves; answers once the line is read.
void HostStartToFirstLine(benchmark::State& state)
{
    // A fixed folder that is rewritten on every run and removed at the end.
    auto const app = std::filesystem::temp_directory_path() / "vexa-bench-first-line";
    std::filesystem::create_directories(app / "www");
    bool const page = state.range(0) == static_cast<int>(Engine::page);
    std::ofstream(app / "manifest.json") << "{\"id\": \"bench.first\", \"launch\": \"" << (page ? "index.html" : "index.js") << "\"}";
    std::ofstream(app / "www" / "index.js") << "console.log('first'); vexa.host.exit(0);";
    std::ofstream(app / "www" / "index.html") << "<html><body><script>console.log('first'); vexa.host.exit(0);</script></body></html>";
    std::string engine = page ? "page" : "script";
    std::string sandbox = (app / "sandbox").string();
    std::string appPath = app.string();
    std::string shell = VEXA_SHELL_PATH;
    std::string engineFlag = "--engine";
    std::string sandboxFlag = "--sandbox";
    // The host is started as: shell app --sandbox folder --engine name. argv points into the
    // strings above, so they must outlive the loop.
    char* argv[] = { shell.data(), appPath.data(), sandboxFlag.data(), sandbox.data(), engineFlag.data(), engine.data(), nullptr };
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0)
            state.SkipWithError("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout goes into the pipe, and the child's copy of the read end is closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_t child = 0;
        auto const started = std::chrono::steady_clock::now();
        posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so a child that exits without a newline gives
        // end-of-file instead of a read that never returns.
        close(out[1]);
        char c;
        // Bytes are read one at a time up to the first newline, so the timing stops at the first
        // line and not at the child's exit.
        while (read(out[0], &c, 1) == 1 && c != '\n') { }
        // The time is taken before the close and the waitpid, so the child's teardown is left out.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        close(out[0]);
        waitpid(child, nullptr, 0);
    }
    std::filesystem::remove_all(app);
}

}

// A fixed count of three iterations per engine, since each iteration already makes 10,000 calls.
BENCHMARK(ExecSyncRoundTrips)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReflectionRoundTrips)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExecAnswers)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PushDeliveries)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->Unit(benchmark::kMillisecond)->Iterations(3);
// UseManualTime reports the spawn-to-first-line times set in the loop rather than each iteration's
// full time.
BENCHMARK(HostStartToFirstLine)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
