/*
 * Checks how the plugin chooses a provider for getCurrentPosition from a provider name or a
 * coordinate system, with the test "amap" provider registered as valid or not. Also checks the
 * full shape of an answer when every optional argument is null, and a provider whose positions
 * carry their address. Then checks the system provider's supported coordinate systems, the
 * manager's lookup by name, and that the system provider hears authorization changes from its
 * creation.
 */
#include "tests/services/geolocation/geolocation_fixture.h"

#include "platform/corelocation/cl_geocoder.h"
#include "services/geolocation/tg_location_server_manager.h"
#include "services/geolocation/tg_system_location_server.h"

namespace geotest {
namespace {

class ProviderChoice : public GeolocationFixture {
protected:
    // One fix at 31.23, 121.47 and a placemark around it within 500 m, for the answers with an
    // address.
    ProviderChoice()
    {
        track({ fix(0, 31.23, 121.47) });
        placemark({ .latitude = 31.23, .longitude = 121.47, .radius = 500, .country = "China", .province = "Shanghai",
            .city = "Shanghai", .district = "Huangpu", .street = "Nanjing Road", .streetNum = "100" });
    }
};

TEST_F(ProviderChoice, PicksTheProviderByNameOrByCoordinateSystem)
{
    struct Case {
        char const* name;
        Value coordsType;
        Value provider;
        bool amap;
        // The answer's "coordsType" and latitude, or the error code.
        Value expected;
    };
    // Names match without regard to case, but a coordsType is kept as given. "WGS84" with no
    // provider finds none, yet from "system" it answers in "WGS84". gcj02 needs a valid map
    // provider, which answers its own fix at 30.5. A coordsType that is not a string counts as
    // none.
    Case const cases[] = {
        { "nulls", {}, {}, false, Value::array({ "wgs84", 31.23 }) },
        { "gcj02 with only the platform provider", "gcj02", {}, false, -1504 },
        { "gcj02 with a map provider", "gcj02", {}, true, Value::array({ "gcj02", 30.5 }) },
        { "wgs84 in capitals without a provider", "WGS84", {}, true, -1503 },
        { "wgs84 in capitals from the system", "WGS84", "system", false, Value::array({ "WGS84", 31.23 }) },
        { "wgs84 prefers the system", "wgs84", {}, true, Value::array({ "wgs84", 31.23 }) },
        { "a capital first letter", {}, "System", false, Value::array({ "wgs84", 31.23 }) },
        { "an unknown name", {}, "nowhere", true, -1503 },
        { "a provider answering not valid", {}, "amap", false, -1503 },
        { "a coordsType that is not a string", 7, {}, false, Value::array({ "wgs84", 31.23 }) },
    };
    int index = 0;
    for (auto const& [name, coordsType, provider, amap, expected] : cases) {
        SCOPED_TRACE(name);
        // Called in every case, so the class is always registered; `amap` only sets what it
        // answers for valid.
        withAMap(amap);
        std::string const id = "cb" + std::to_string(++index);
        current(id, coordsType, provider, false);
        advance(1);
        auto answers = records(id);
        ASSERT_EQ(answers.size(), 1u);
        // An integer is an error code, answered with status 2 and the message that goes with that
        // code.
        if (expected.isInt()) {
            EXPECT_EQ(answers[0].status(), 2);
            EXPECT_EQ(answers[0].message()["code"], expected);
            EXPECT_EQ(answers[0].message()["message"], expected == Value(-1503) ? "Not Support Provider" : "Not Support CoordsType");
        } else {
            EXPECT_EQ(answers[0].status(), 1);
            EXPECT_EQ(answers[0].message()["coordsType"], expected[0]);
            EXPECT_EQ(answers[0].message()["latitude"], expected[1]);
        }
        // The placemark is not given again; each case asks with geocode false.
        freshDevice();
        track({ fix(0, 31.23, 121.47) });
    }
}

TEST_F(ProviderChoice, EveryOptionalArgumentNullAnswersWithTheAddress)
{
    // A null geocode still answers with the address, and a null high means normal accuracy.
    exec("getCurrentPosition", Value::array({ "cb", Value {}, Value {}, Value {}, Value {}, Value {} }));
    advance(1);
    auto answers = records("cb");
    ASSERT_EQ(answers.size(), 1u);
    auto const& message = answers[0].message();
    EXPECT_EQ(message["coordsType"], "wgs84");
    EXPECT_EQ(message["address"], Value::dictionary({ { "country", "China" }, { "province", "Shanghai" }, { "city", "Shanghai" },
                                      { "district", "Huangpu" }, { "street", "Nanjing Road" }, { "streetNum", "100" } }));
    // Street and number joined by a space.
    EXPECT_EQ(message["addresses"], "Nanjing Road 100");
    EXPECT_FALSE(message.asDictionary().contains("velocity")) << "a speed of -1 is left out";
    // The fix's vertical accuracy of 4.
    EXPECT_EQ(message["altitudeAccuracy"], 4.0);
    EXPECT_FALSE(answers[0].keepCallback());
    auto system = objc::ref_cast<TGSystemLocationServer>(plugin().providerNamed("system"));
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->isHighAccuracyEnabled()) << "normal accuracy";
    EXPECT_FALSE(system->isStarted()) << "stopped with its last request";
}

TEST_F(ProviderChoice, AProviderWhosePositionsComeWithTheirAddressAnswersEveryRequestAtOnce)
{
    withAMap();
    // Set after the registration; it is read when each posted fix is delivered.
    TGLocationAMap::addressed = true;
    // A watch at normal accuracy with geocoding in gcj02, then a single request in gcj02 with
    // geocoding.
    watch("w", "w1", false, true, "gcj02");
    current("one", "gcj02", {}, true);
    advance(1);
    // The addresses come with the positions, so nothing is reverse geocoded.
    EXPECT_EQ(corelocation::CLGeocoder::reverseGeocodeCount(), 0);
    auto watched = records("w");
    ASSERT_EQ(watched.size(), 2u) << "the second start reported again";
    EXPECT_EQ(watched[0].message()["address"]["city"], "Wuhan");
    EXPECT_EQ(watched[0].message()["coordsType"], "gcj02");
    EXPECT_FALSE(watched[0].message().asDictionary().contains("altitudeAccuracy")) << "-1 is left out";
    EXPECT_TRUE(watched[1].keepCallback());
    auto single = records("one");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].message()["address"]["city"], "Wuhan");
    EXPECT_EQ(plugin().locationReqSet().getLocationReq("amap").size(), 1u) << "the single request went, the watch stays";
}

TEST_F(ProviderChoice, TheSystemProviderReportsInWgs84Alone)
{
    auto system = objc::make<TGSystemLocationServer>();
    // With no request the system answers "wgs84"; a request in capitals comes back unchanged.
    EXPECT_EQ(system->getSupportCoorType(std::nullopt), "wgs84");
    EXPECT_EQ(system->getSupportCoorType("WGS84"), "WGS84");
    EXPECT_EQ(system->getSupportCoorType("gcj02"), std::nullopt);
    system->stopLocation();
    EXPECT_FALSE(system->isStarted()) << "stopping one never started does nothing";

    // Null means the system provider, and names match in any case; a non-string or a name with no
    // class gives none.
    EXPECT_EQ(TGLocationServerManager::getLocationServerPorvider(Value {})->providerName(), "system");
    EXPECT_EQ(TGLocationServerManager::getLocationServerPorvider("SYSTEM")->providerName(), "system");
    EXPECT_FALSE(TGLocationServerManager::getLocationServerPorvider(3));
    EXPECT_FALSE(TGLocationServerManager::getLocationServerPorvider("baidu")) << "no such class";
    EXPECT_EQ(TGLocationServerManager::getLocationServer()->providerName(), "system");
    // An unknown name gives an empty string rather than none.
    EXPECT_EQ(TGGeolocation::providerForname("baidu"), "");
    EXPECT_EQ(TGGeolocation::providerForname("system"), "system");
}

// The platform manager has the provider as its delegate from its creation: a change of the
// authorization before the first start is heard (a status that became not determined is asked
// for), not lost until a start sets the delegate.
TEST_F(ProviderChoice, AnAuthorizationChangeBeforeTheFirstStartIsHeard)
{
    permission(PermissionStatus::authorized);
    auto system = objc::make<TGSystemLocationServer>();
    EXPECT_EQ(system->locationManager()->delegate().get(), static_cast<NSObject*>(system.get())) << "the delegate from creation";
    advance(0.1);
    EXPECT_TRUE(corelocation::CLLocationManager::authorizationRequests().empty());

    // The next ask is answered authorized after 0.5 s. Making the status not determined is
    // expected to bring the request within 0.1 s, without starting the provider.
    foundation::DevicePermissions::shared().setAsk(foundation::kLocationPermission, { .answer = PermissionStatus::authorized, .afterSeconds = 0.5 });
    corelocation::CLLocationManager::setAuthorizationStatus(corelocation::kCLAuthorizationStatusNotDetermined);
    advance(0.1);
    EXPECT_EQ(corelocation::CLLocationManager::authorizationRequests(), (std::vector<std::string> { "whenInUse" }))
        << "the provider heard the change and asked";
    EXPECT_FALSE(system->isStarted());
}

}
}
