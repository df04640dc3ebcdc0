// The geolocation plugin's watch answering a 10,000-fix track on the virtual clock, beside the
// same number of plain asynchronous answers of the same record from an echo plugin (as
// ExecAnswers of page_bridge_bench) and beside the two user-defaults writes that follow every
// answer, alone. The plugin's own work is the watch less the other two.

#include "platform/corelocation/cl_geodesic.h"
#include "platform/corelocation/device_location.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/user_defaults.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/testing/test_app.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/geolocation/register_geolocation_classes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The track has one fix per unit of t, from 0 to 9999. WatchAnswers advances the virtual clock by
// this same count to play the whole track.
constexpr int kFixes = 10'000;

// Only the latitude varies between records. The timestamp is the current date in milliseconds
// since 1970, and every other field is fixed.
foundation::Value::Dictionary positionRecord(double latitude)
{
    return {
        { "timestamp", foundation::NSDate::date()->timeIntervalSince1970() * 1000.0 },
        { "altitudeAccuracy", 5.0 },
        { "accuracy", 10.0 },
        { "altitude", 5.0 },
        { "coordsType", "wgs84" },
        { "latitude", latitude },
        { "longitude", 121.47 },
    };
}

}

// Answers each call with the position record, keeping the callback, as a watch does.
class BenchPositionEcho : public TGPlugin {
    OBJC_CLASS(BenchPositionEcho, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<BenchPositionEcho>& b)
    {
        // echo: is registered as a script action, so pages reach it through exec('echo', 'echo',
        // ...).
        TMBScriptActions::action(b, "echo:", &BenchPositionEcho::echo);
    }
    void echo(Ref<TGMethod> m)
    {
        // Argument 0 is the callback id and argument 1 is the latitude the script sent. The record
        // is wrapped as an OK result and turned to JSON for each answer.
        auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, positionRecord(m->getArgumentAtIndex(1).asDouble()));
        // Keeping the callback lets one id take all 10,000 answers of a round.
        result->setKeepCallback(true);
        toCallback(m->callbackId(), result->toJSONString());
    }
};

OBJC_DEFINE_CLASS(BenchPositionEcho)

namespace {

// An app in the script engine on a main loop of the benchmark's own, on a virtual clock.
class PositionBench {
public:
    // The order is: this loop is made main, the geolocation, geodesic and echo classes are
    // registered, when-in-use location permission is granted, and the 10,000-fix track is
    // installed, all before the app starts with the two plugins. Latitudes step by 0.001 from
    // 31.0. Speed and course are -1.
    PositionBench()
    {
        dispatch::MainLoop::setMain(&m_loop);
        services::registerGeolocationClasses();
        corelocation::registerGeodesicClasses();
        objc::registerClass<BenchPositionEcho>();
        foundation::DevicePermissions::shared().set(foundation::kLocationPermission, foundation::PermissionStatus::whenInUse);
        corelocation::LocationSettings settings;
        for (int i = 0; i < kFixes; ++i)
            settings.track.push_back({ .t = static_cast<double>(i), .latitude = 31.0 + i * 0.001, .longitude = 121.47,
                .altitude = 5, .horizontalAccuracy = 10, .verticalAccuracy = 5, .speed = -1, .course = -1 });
        corelocation::DeviceLocation::shared().set(std::move(settings));
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .plugins = { { "geolocation", "TGGeolocation" }, { "echo", "BenchPositionEcho" } } });
    }
    // The shared location and permission state is reset after the app goes, so no benchmark
    // inherits another's track or grant.
    ~PositionBench()
    {
        m_app.reset();
        corelocation::DeviceLocation::reset();
        foundation::DevicePermissions::reset();
        dispatch::MainLoop::setMain(nullptr);
    }

    foundation::Value evaluate(std::string const& script)
    {
        // The loop runs until idle after the script, so queued answers reach the page before the
        // caller reads anything. Without a result, a default Value is returned.
        auto evaluated = m_app->evaluate(*m_app->mainFrame(), script);
        m_loop.runUntilIdle();
        return evaluated.result ? foundation::unbox(evaluated.result) : foundation::Value();
    }
    dispatch::MainLoop& loop() { return m_loop; }

private:
    dispatch::MainLoop m_loop { std::make_shared<dispatch::VirtualClock>() };
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

void WatchAnswers(benchmark::State& state)
{
    PositionBench bench;
    int round = 0;
    for (auto _ : state) {
        // Each round uses a new watch name (w1, w2, and so on) and a new callback that counts its
        // answers.
        std::string const watch = "w" + std::to_string(++round);
        // The trailing 0 makes the script's value a plain number rather than whatever exec
        // returns.
        bench.evaluate("var answered = 0; var id = vexa.bridge.callbackId(function () { answered++; });"
                       "vexa.bridge.exec('geolocation', 'watchPosition', [id, '" + watch + "', true, null, null, false]); 0");
        // Advancing the virtual clock by kFixes plays every fix of the track. The round then
        // demands exactly 10,000 answers before clearing the watch.
        bench.loop().advance(kFixes);
        if (bench.evaluate("answered").asInt() != kFixes)
            state.SkipWithError("the watch missed answers");
        bench.evaluate("vexa.bridge.exec('geolocation', 'clearWatch', ['" + watch + "']); 0");
        // The track reset is left out of the timing. The settings are copied, the shared location
        // is reset, and then it is set again, so the next round starts from the first fix.
        state.PauseTiming();
        // The next round plays the track from its start again.
        auto settings = corelocation::DeviceLocation::shared().settings();
        corelocation::DeviceLocation::reset();
        corelocation::DeviceLocation::shared().set(std::move(settings));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFixes);
}

void ExecAnswersOfThePositionRecord(benchmark::State& state)
{
    PositionBench bench;
    // One evaluation sends all 10,000 execs. evaluate then runs the loop until idle, so every
    // answer has arrived when the count is read.
    std::string const script = "var answered = 0; var id = vexa.bridge.callbackId(function () { answered++; });"
        "for (var i = 0; i < " + std::to_string(kFixes) + "; i++) vexa.bridge.exec('echo', 'echo', [id, 31 + i * 0.001]); 0";
    for (auto _ : state) {
        bench.evaluate(script);
        if (bench.evaluate("answered").asInt() != kFixes)
            state.SkipWithError("answers missing");
    }
    state.SetItemsProcessed(state.iterations() * kFixes);
}

void UserDefaultsWritesAlone(benchmark::State& state)
{
    PositionBench bench;
    auto defaults = foundation::NSUserDefaults::standardUserDefaults();
    // The JSON is built once, outside the loop, so the rounds time only the writes.
    std::string const json = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, positionRecord(31.0))->toJSONString();
    for (auto _ : state) {
        for (int i = 0; i < kFixes; ++i) {
            // Each fix does two sets and one synchronize, which is 30,000 calls a round.
            defaults->set("QNADPosition", foundation::Value::dictionary({ { "type", "wgs84" }, { "lon", 121.47 },
                                              { "lat", 31.0 + i * 0.001 }, { "accuracy", 10.0 }, { "ts", 1.0 * i } }));
            defaults->set("TMBVexaLastPosInfomation", json);
            (void)defaults->synchronize();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFixes);
}

}

// The iteration count is fixed at three because each round already covers 10,000 answers.
BENCHMARK(WatchAnswers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExecAnswersOfThePositionRecord)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UserDefaultsWritesAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
