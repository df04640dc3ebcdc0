/*
 * Builds the world the geolocation tests run in. It has a test map-service provider driven by
 * three static switches, and a fixture that registers the geolocation classes, sets the location
 * permission and makes the test app only at the first app() call. Device settings gather in
 * m_location and go whole to the shared DeviceLocation on each change, so a track and placemarks
 * keep each other. Helpers turn test calls into bridge exec calls, and records() reads the answers
 * back by callback id.
 */
#include "tests/services/geolocation/geolocation_fixture.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_device.h"
#include "services/geolocation/register_geolocation_classes.h"


OBJC_DEFINE_CLASS(TGLocationAMap)

std::optional<std::string> TGLocationAMap::getSupportCoorType(std::optional<std::string> const& requested)
{
    // A missing request never equals either string, so it gets nullopt, as does any other
    // spelling: "GCJ02" is refused, while "gcj02" comes back as given.
    if (requested == "gcj02" || requested == "wgs84")
        return requested;
    return std::nullopt;
}

void TGLocationAMap::startLocation(bool)
{
    ++starts;
    // The fix comes a loop turn later, not inside startLocation; the weak reference lets a
    // provider released in between report nothing.
    dispatch::MainLoop::main().post([weak = Weak<TGLocationAMap>(this)] {
        auto self = weak.lock();
        if (!self)
            return;
        std::vector<Ref<corelocation::CLLocation>> fixes { corelocation::CLLocation::create(
            { .coordinate = { 30.5, 114.3 }, .horizontalAccuracy = 30, .verticalAccuracy = -1 }) };
        // Read when the posted task runs, so a test may set it after the start.
        if (!addressed) {
            self->reportUpdate(fixes, nullptr);
            return;
        }
        auto address = objc::make<TGLocationAddress>();
        address->city = "Wuhan";
        self->reportAddressedUpdate(fixes, address);
    });
}

namespace geotest {

GeolocationFixture::GeolocationFixture()
{
    // The static switches outlive each fixture, so each is reset here; withAMap sets valid again.
    services::registerGeolocationClasses();
    corelocation::registerGeodesicClasses();
    TGLocationAMap::valid = false;
    TGLocationAMap::starts = 0;
    TGLocationAMap::addressed = false;
    permission(PermissionStatus::whenInUse);
}

GeolocationFixture::~GeolocationFixture() { m_app.reset(); }

runtime::testing::TestApp& GeolocationFixture::app()
{
    if (!m_app) {
        // An empty Info.plist goes in as null rather than an empty dictionary. Entries given after
        // the app exists reach it only after freshDevice.
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .plugins = { { "geolocation", "TGGeolocation" } }, .info = m_info.empty() ? Value {} : Value(m_info) });
    }
    return *m_app;
}

TGGeolocation& GeolocationFixture::plugin()
{
    auto made = page().pluginHost().pluginNamed("geolocation");
    EXPECT_TRUE(made);
    return *objc::ref_cast<TGGeolocation>(made.value());
}

void GeolocationFixture::freshDevice()
{
    m_app.reset();
    m_info = {};
    m_location = {};
    loop.runUntilIdle();
    foundation::resetStandIns();
    services::registerGeolocationClasses();
    corelocation::registerGeodesicClasses();
    permission(PermissionStatus::whenInUse);
}

void GeolocationFixture::permission(PermissionStatus status)
{
    foundation::DevicePermissions::shared().set(foundation::kLocationPermission, status);
}

void GeolocationFixture::permissionAsked(PermissionStatus answer, double after)
{
    // Not determined first, so the plugin must ask; the ask is answered after `after` seconds of
    // loop time.
    permission(PermissionStatus::notDetermined);
    foundation::DevicePermissions::shared().setAsk(foundation::kLocationPermission, { .answer = answer, .afterSeconds = after });
}

void GeolocationFixture::track(std::vector<corelocation::TrackFix> fixes, std::vector<corelocation::TrackFailure> failures)
{
    m_location.track = std::move(fixes);
    m_location.failAt = std::move(failures);
    corelocation::DeviceLocation::shared().set(m_location);
}

void GeolocationFixture::placemark(corelocation::PlacemarkEntry entry)
{
    m_location.placemarks.push_back(std::move(entry));
    corelocation::DeviceLocation::shared().set(m_location);
}

void GeolocationFixture::withAMap(bool valid)
{
    objc::registerClass<TGLocationAMap>();
    TGLocationAMap::valid = valid;
}

void GeolocationFixture::exec(std::string const& action, Value arguments)
{
    EXPECT_TRUE(app().exec(page(), "geolocation", action, std::move(arguments))) << action;
}

void GeolocationFixture::current(std::string const& callbackId, Value coordsType, Value provider, Value geocode, Value high)
{
    // The array order differs from the parameters: high goes second, the third slot is always
    // null, and geocode is last.
    exec("getCurrentPosition", Value::array({ callbackId, std::move(high), Value {}, std::move(coordsType), std::move(provider), std::move(geocode) }));
}

void GeolocationFixture::watch(std::string const& callbackId, std::string const& watchId, Value high, Value geocode,
    Value coordsType, Value provider)
{
    exec("watchPosition", Value::array({ callbackId, watchId, std::move(high), std::move(coordsType), std::move(provider), std::move(geocode) }));
}

void GeolocationFixture::clear(std::string const& watchId) { exec("clearWatch", Value::array({ watchId })); }

std::vector<Record> GeolocationFixture::records(std::string const& callbackId)
{
    return app().recorder().resultsFor(page().frameID(), callbackId);
}

}
