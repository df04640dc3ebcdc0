#pragma once

// A running app whose pages reach the geolocation plugin as "geolocation", on a simulated device
// with its location permission, track and placemarks; and a test map-service provider under the
// registry's "amap" class name, present only while a test asks for it.

#include "platform/corelocation/cl_geodesic.h"
#include "platform/corelocation/cl_location_manager.h"
#include "platform/corelocation/device_location.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/value.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/geolocation/tg_geolocation.h"
#include "services/geolocation/tg_location_server.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The map-service provider the registry names "amap": reports in "gcj02" (and "wgs84"), one fix
// at 30.5, 114.3 a turn after each start, with an address when it is told to.
class TGLocationAMap : public TGLocationServer {
    OBJC_CLASS(TGLocationAMap, TGLocationServer)
public:
    static void defineMethods(objc::ClassBuilder<TGLocationAMap>&) { }

    static inline bool valid = true;
    static inline int starts = 0;
    // Reports in the addressed form, with the city "Wuhan".
    static inline bool addressed = false;

    bool isLocationServiceValid() override { return valid; }
    std::optional<std::string> getSupportCoorType(std::optional<std::string> const& requested) override;
    void startLocation(bool highAccuracy) override;
};

namespace geotest {

using foundation::PermissionStatus;
using foundation::Value;
using Record = runtime::testing::BridgeRecorder::Result;

class GeolocationFixture : public testsupport::FreshProcessFixture {
protected:
    GeolocationFixture();
    ~GeolocationFixture() override;

    // Before the first call: the app's Info.plist entries.
    void infoPlist(Value::Dictionary entries) { m_info = std::move(entries); }
    runtime::testing::TestApp& app();
    TMBCoreAppFrame& page() { return *app().mainFrame(); }
    TGGeolocation& plugin();

    void permission(PermissionStatus status);
    // Undetermined, answered with `answer` `after` seconds after it is asked.
    void permissionAsked(PermissionStatus answer, double after = 0.5);
    void track(std::vector<corelocation::TrackFix> fixes, std::vector<corelocation::TrackFailure> failures = {});
    void placemark(corelocation::PlacemarkEntry entry);
    // Registers the test provider under "amap".
    void withAMap(bool valid = true);

    void exec(std::string const& action, Value arguments);
    // getCurrentPosition: [cb, high, -, coordsType, provider, geocode]
    void current(std::string const& callbackId, Value coordsType = {}, Value provider = {}, Value geocode = {}, Value high = {});
    // watchPosition: [cb, watchId, high, coordsType, provider, geocode]
    void watch(std::string const& callbackId, std::string const& watchId, Value high = {}, Value geocode = false,
        Value coordsType = {}, Value provider = {});
    void clear(std::string const& watchId);

    std::vector<Record> records(std::string const& callbackId);
    // Within a test: a new process, with the app made again at its next use.
    void freshDevice();
    void advance(double seconds) { loop.advance(seconds); }

private:
    Value::Dictionary m_info;
    corelocation::LocationSettings m_location;
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

inline corelocation::TrackFix fix(double t, double latitude, double longitude, double accuracy = 10)
{
    return corelocation::TrackFix { .t = t, .latitude = latitude, .longitude = longitude, .altitude = 5,
        .horizontalAccuracy = accuracy, .verticalAccuracy = 4, .speed = -1, .course = -1 };
}

inline Value errorOf(Record const& record) { return Value::array({ record.message()["code"], record.message()["message"] }); }

}
