// A page's position calls with any arguments (the input's first byte picks getCurrentPosition or
// watchPosition, the rest is the JSON array of arguments after the callback id), over a device
// with a track: a single position is answered exactly once, and a watch, answered once at least,
// hears nothing more once cleared under its id.
#include "fuzz/fuzz_target.h"
#include "platform/corelocation/cl_geodesic.h"
#include "platform/corelocation/device_location.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/json.h"
#include "platform/foundation/stand_in_resets.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/geolocation/register_geolocation_classes.h"

#include <memory>

namespace {

// Sets up permission and a location track, runs one position call through a test app, and counts
// the answers the recorder holds for callback id "cb". For a watch whose id is text, it then
// clears the watch and checks that the count stops growing.
void answerPositionCall(bool watch, foundation::Value arguments)
{
    services::registerGeolocationClasses();
    corelocation::registerGeodesicClasses();
    // Location permission is set to when-in-use before the app is made.
    foundation::DevicePermissions::shared().set(foundation::kLocationPermission, foundation::PermissionStatus::whenInUse);
    corelocation::LocationSettings location;
    // The device is given a two-sample track before the app starts.
    location.track = { { .t = 0, .latitude = 31.23, .longitude = 121.47, .horizontalAccuracy = 10, .verticalAccuracy = 5 },
        { .t = 2, .latitude = 31.24, .longitude = 121.48, .horizontalAccuracy = 10, .verticalAccuracy = 5 } };
    corelocation::DeviceLocation::shared().set(location);

    runtime::testing::TestApp app({ .plugins = { { "geolocation", "TGGeolocation" } } });
    auto& page = *app.mainFrame();
    // The callback id "cb" goes first and the fuzzed arguments follow it, so every answer is
    // counted under "cb".
    auto call = foundation::Value::array({ "cb" });
    for (auto& argument : arguments.asArray())
        call.append(std::move(argument));
    // exec must succeed whatever the arguments are; answers arrive later through the recorder.
    VX_FUZZ_CHECK(app.exec(page, "geolocation", watch ? "watchPosition" : "getCurrentPosition", call).hasValue());
    // Advancing the virtual clock, draining the global queues and running the app to idle lets
    // delayed and queued position work deliver before the count.
    dispatch::MainLoop::main().advance(5);
    dispatch::drainGlobalQueues();
    app.runUntilIdle();
    auto const answered = app.recorder().resultsFor(page.frameID(), "cb").size();
    if (!watch) {
        VX_FUZZ_CHECK(answered == 1);
        return;
    }
    VX_FUZZ_CHECK(answered >= 1);
    // The watch id is the page's second argument, a text or nothing.
    auto const watchId = call.asArray().size() > 1 && call[std::size_t(1)].isString() ? call[std::size_t(1)] : foundation::Value();
    // The id must be text, or there is nothing to clear. For example, seed ["w1", ...] gives call
    // ["cb","w1",...] and clears "w1", while seed [5] gives a number at index 1 and returns after
    // the first check.
    if (!watchId.isString())
        return;
    VX_FUZZ_CHECK(app.exec(page, "geolocation", "clearWatch", foundation::Value::array({ watchId })).hasValue());
    app.runUntilIdle();
    // The count taken right after clearWatch is the baseline; a further clock advance and drain
    // must add nothing to it.
    auto const cleared = app.recorder().resultsFor(page.frameID(), "cb").size();
    dispatch::MainLoop::main().advance(5);
    dispatch::drainGlobalQueues();
    app.runUntilIdle();
    VX_FUZZ_CHECK(app.recorder().resultsFor(page.frameID(), "cb").size() == cleared);
}

}

VX_FUZZ_TARGET(position_calls)
{
    if (input.empty())
        return;
    auto arguments = foundation::parseJson(fuzz::textOf(input.subspan(1)));
    if (!arguments || !arguments->isArray())
        return;
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    // resetStandIns runs before and after the call, so each run starts from the same reset state
    // and leaves it.
    foundation::resetStandIns();
    // An odd first byte picks watchPosition and an even one getCurrentPosition; the seeds' byte 1
    // makes a watch.
    answerPositionCall(input[0] % 2 == 1, std::move(*arguments));
    dispatch::drainGlobalQueues();
    loop.runUntilIdle();
    foundation::resetStandIns();
    dispatch::MainLoop::setMain(nullptr);
}

VX_FUZZ_SEEDS(position_calls)
{
    // A seed is the selector byte followed by the arguments' JSON text.
    auto seed = [](bool watch, char const* arguments) { return fuzz::bytesOf(std::string(1, watch ? '\1' : '\0') + arguments); };
    return {
        seed(false, R"([true, null, "wgs84", null, true])"), seed(false, R"([false, null, "gcj02", "AMAP", 0])"),
        seed(false, R"([1, 2, "bd09ll"])"), seed(true, R"(["w1", true, "wgs84", "system", false])"),
        seed(true, R"(["W1", "x", null, 7, "no"])"), seed(true, "[5]"),
    };
}
