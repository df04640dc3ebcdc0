// The rooms module's events in both engines: 10,000 "onUserVoiceVolume" callbacks emitted on the
// rooms SDK's thread, each turned into the page's global event by a listening module (the rooms
// event operation), until the page has heard them all; beside 10,000 exec answers carrying the
// same JSON through the bridge (as ExecAnswers of page_bridge_bench). An event should cost at
// most 1.5 answers.

#include "page_bench_app.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/roomsdk/room_cloud.h"
#include "rooms/events/room_event.h"
#include "rooms/register_rooms_classes.h"
#include "runtime/page/export_method.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/qn_kavo_module.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using foundation::Value;

// Builds the event's two arguments: an array of userId/volume dictionaries, with a missing userId
// as an empty string, then the total. For example, peer-b at 40 with total 7 gives [[{userId:
// peer-b, volume: 40}], 7].
Value::Array volumeData(std::vector<roomsdk::RoomVolumeInfo> const& volumes, std::int64_t total)
{
    Value::Array users;
    for (auto const& volume : volumes)
        users.push_back(Value::dictionary({ { "userId", volume.userId.value_or("") }, { "volume", volume.volume } }));
    return { std::move(users), total };
}

}

// A page module that is the SDK's delegate and passes its volume callbacks on as events.
class BenchVoiceModule : public QNKavoModule, public roomsdk::RoomCloudDelegate {
    OBJC_CLASS(BenchVoiceModule, QNKavoModule)
public:
    static void defineMethods(objc::ClassBuilder<BenchVoiceModule>& b)
    {
        b.method("listen", &BenchVoiceModule::listen);
        // Exported as a synchronous method, so the page's callModule('voice', 'listen') reaches
        // it.
        runtime::exportSyncMethod(b.cls(), 0, "listen");
    }
    // Adds this module as a delegate of the shared cloud, which VoiceVolumeEvents destroys at its
    // end.
    void listen() { roomsdk::RoomCloud::sharedInstance()->addDelegate(Ref<NSObject>(this)); }
    void onUserVoiceVolume(std::vector<roomsdk::RoomVolumeInfo> const& volumes, std::int64_t total) override
    {
        auto data = volumeData(volumes, total);
        // data[0] is the user array and data[1] the total; they are sent as the event's two
        // arguments.
        rooms::sendEvent(*this, "onUserVoiceVolume", { Value(data[0]), Value(data[1]) });
    }
};

// Answers each exec with the event's JSON, keeping the callback.
class BenchVoiceEcho : public TGPlugin {
    OBJC_CLASS(BenchVoiceEcho, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<BenchVoiceEcho>& b) { TMBScriptActions::action(b, "echo:", &BenchVoiceEcho::echo); }
    void echo(Ref<TGMethod> m)
    {
        // Argument 1 is the loop index the page passed after the callback id, so each answer
        // carries JSON of the same shape as one event.
        auto const data = volumeData({ { "peer-b", 40 } }, m->getArgumentAtIndex(1).asInt());
        // The trailing true keeps the callback, and the page relies on that because all execs of
        // one iteration share a single id.
        toSucessCallback(m->callbackId(), Value::Dictionary { { "data", data } }, true);
    }
};

OBJC_DEFINE_CLASS(BenchVoiceModule)
OBJC_DEFINE_CLASS(BenchVoiceEcho)

namespace {

// Both benchmarks send this many and then wait until the page has counted the same number.
constexpr int kEvents = 10'000;

using benchapp::Engine;

class VoiceBench : public benchapp::PageBenchApp {
public:
    explicit VoiceBench(Engine engine)
        : PageBenchApp(engine, options())
    {
    }

private:
    // Called in the base-class initializer, so the rooms and bench classes are registered before
    // PageBenchApp is built; the module name voice and the plugin name echo are mapped to them.
    static runtime::testing::TestApp::Options options()
    {
        rooms::registerRoomsClasses();
        objc::registerClass<BenchVoiceModule>();
        objc::registerClass<BenchVoiceEcho>();
        runtime::testing::TestApp::Options options;
        options.modules = { { "voice", "BenchVoiceModule" } };
        options.plugins = { { "echo", "BenchVoiceEcho" } };
        return options;
    }
};

void VoiceVolumeEvents(benchmark::State& state)
{
    // range(0) selects the engine, script or page, as registered below.
    VoiceBench bench(static_cast<Engine>(state.range(0)));
    // The listener and the listen call are set up once, outside the timed loop.
    bench.evaluate("var heard = 0; vexa.page.addEventListener('onUserVoiceVolume', function (event) { heard++; });"
                   "vexa.page.callModule('voice', 'listen'); 0");
    auto cloud = roomsdk::RoomCloud::sharedInstance();
    for (auto _ : state) {
        // Resetting the counter makes the wait below count only this iteration's events.
        bench.evaluate("heard = 0");
        for (int n = 0; n < kEvents; ++n) {
            // Emitted on the SDK's thread, so the page counts them asynchronously and the wait
            // below is needed.
            cloud->emit(roomsdk::RoomCloud::Thread::sdk,
                [n](roomsdk::RoomCloudDelegate& d) { d.onUserVoiceVolume({ { "peer-b", 40 } }, n); });
        }
        bench.waitFor([&] { return bench.evaluate("heard").asInt() == kEvents; });
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    // Destroying the shared cloud drops the delegate this page's module added, so the next
    // engine's run starts with a new cloud.
    roomsdk::RoomCloud::destroySharedInstance();
}

void VoiceVolumeAnswers(benchmark::State& state)
{
    VoiceBench bench(static_cast<Engine>(state.range(0)));
    // The script runs anew each iteration: answered restarts at 0, a new callback id is made, and
    // all 10,000 execs answer to it.
    std::string const script = "var answered = 0; var id = vexa.bridge.callbackId(function () { answered++; });"
        "for (var i = 0; i < " + std::to_string(kEvents) + "; i++) vexa.bridge.exec('echo', 'echo', [id, i]); 0";
    for (auto _ : state) {
        bench.evaluate(script);
        bench.waitFor([&] { return bench.evaluate("answered").asInt() == kEvents; });
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

}

// Each row runs once per engine, with three iterations.
BENCHMARK(VoiceVolumeEvents)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VoiceVolumeAnswers)->Arg(static_cast<int>(Engine::script))->Arg(static_cast<int>(Engine::page))->Unit(benchmark::kMillisecond)->Iterations(3);
