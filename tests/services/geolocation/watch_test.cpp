/*
 * Checks watches on the system provider: the distance filter each accuracy sets, and clearing by
 * watch id in any case. It covers a watch cleared while the permission is asked, two watches
 * sharing one id, and a provider failure. Then it checks reverse geocoding of positions one at a
 * time, a cleared watch's queued positions, answers whose address does not resolve, and the last
 * position left in the user defaults.
 */
#include "tests/services/geolocation/geolocation_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/user_defaults.h"
#include "platform/corelocation/cl_geocoder.h"
#include "services/geolocation/tg_system_location_server.h"

namespace geotest {
namespace {

using corelocation::CLLocationManager;

// About 5.5 m a second north, then a jump of 111 m.
std::vector<corelocation::TrackFix> walk()
{
    // One fix a second from 0 s to 4 s, each at accuracy 10.
    return { fix(0, 31.0, 121.0), fix(1, 31.00005, 121.0), fix(2, 31.0001, 121.0), fix(3, 31.00015, 121.0),
        fix(4, 31.00115, 121.0) };
}

std::vector<double> latitudes(std::vector<Record> const& answers)
{
    std::vector<double> found;
    for (auto const& answer : answers)
        found.push_back(answer.message()["latitude"].asDouble());
    return found;
}

class Watches : public GeolocationFixture { };

TEST_F(Watches, KeepAnsweringWithTheFilterOfTheirAccuracy)
{
    struct Case {
        bool high;
        std::vector<double> expected;
    };
    // At normal accuracy the 10-m filter keeps 31.0 and drops 31.00005 at about 5.5 m. It keeps
    // 31.0001 at about 11 m from the last reported, drops 31.00015, and keeps the jump. At high
    // accuracy every fix comes.
    for (auto const& [high, expected] : { Case { false, { 31.0, 31.0001, 31.00115 } },
             Case { true, { 31.0, 31.00005, 31.0001, 31.00015, 31.00115 } } }) {
        SCOPED_TRACE(high ? "high accuracy" : "normal accuracy");
        track(walk());
        watch("w", "watch1", high);
        advance(5);
        auto answers = records("w");
        EXPECT_EQ(latitudes(answers), expected);
        for (auto const& answer : answers)
            EXPECT_TRUE(answer.keepCallback());
        auto system = objc::ref_cast<TGSystemLocationServer>(plugin().providerNamed("system"));
        EXPECT_EQ(system->locationManager()->distanceFilter(), high ? -1 : 10);
        // freshDevice clears the track, so the next case sets it again.
        freshDevice();
    }
}

TEST_F(Watches, ClearingOneOfTwoKeepsTheProviderClearingBothStopsIt)
{
    track(walk());
    watch("a", "first");
    watch("b", "second");
    advance(1.5);
    // Cleared at 1.5 s, between the fixes at 1 and 2 s, and matched in any case.
    clear("FIRST");
    advance(1);
    // One watch left, so the provider still runs.
    EXPECT_EQ(CLLocationManager::updatingManagerCount(), 1);
    // The second watch restarted the provider, which reports where the device stands again.
    EXPECT_EQ(latitudes(records("a")), (std::vector<double> { 31.0, 31.0 }));
    // "b" goes on to hear 31.0001 at 2 s; 31.00005 at 1 s falls inside the 10-m filter.
    EXPECT_EQ(latitudes(records("b")), (std::vector<double> { 31.0, 31.0001 }));

    clear("Second");
    // The last clear stops the provider at once, with no loop turn.
    EXPECT_EQ(CLLocationManager::updatingManagerCount(), 0);
    advance(3);
    EXPECT_EQ(records("b").size(), 2u);
    EXPECT_TRUE(plugin().locationReqSet().isReqEmpty("system"));
}

// A cleared watch hears nothing of a position on its way: not when it was cleared while its
// start waited for the user's permission answer, nor when two watches go by the same id.
TEST_F(Watches, AWatchClearedWhileThePermissionIsAskedHearsNothing)
{
    track(walk());
    // The start waits 0.5 s for the permission answer.
    permissionAsked(PermissionStatus::authorized, 0.5);
    watch("w", "waiting");
    watch("other", "goes-on");
    advance(0.1);
    // At 0.1 s, before the answer, and matched in any case.
    clear("Waiting");
    advance(3);
    EXPECT_TRUE(records("w").empty()) << "cleared before the answer, it never started";
    EXPECT_FALSE(records("other").empty());
    clear("goes-on");
    EXPECT_EQ(CLLocationManager::updatingManagerCount(), 0);
}

TEST_F(Watches, ClearingAWatchIdClearsEveryWatchOfThatId)
{
    track(walk());
    watch("a", "same");
    watch("b", "same");
    // Half a second gives each watch the fix at 0 s.
    advance(0.5);
    auto const a = records("a").size();
    auto const b = records("b").size();
    EXPECT_GE(a, 1u);
    EXPECT_GE(b, 1u);
    // One clear in capitals removes both watches of that id.
    clear("SAME");
    advance(4);
    EXPECT_EQ(records("a").size(), a);
    EXPECT_EQ(records("b").size(), b);
    EXPECT_EQ(CLLocationManager::updatingManagerCount(), 0);
    EXPECT_TRUE(plugin().locationReqSet().isReqEmpty("system"));
}

TEST_F(Watches, AProviderFailureAnswersEveryRequestAndRemovesThem)
{
    // The network failure comes at 1.5 s, after the fixes at 0 and 1 s; high accuracy passes each
    // fix.
    track(walk(), { { 1.5, corelocation::kCLErrorNetwork } });
    watch("a", "first", true);
    watch("b", "second", true);
    advance(2);
    Value const failed = Value::array({ -1502, "TGLocation 2: Unable to get location" });
    std::size_t heard = 0;
    // The first also heard where the device stood when the second restarted the provider.
    for (auto const& [id, count] : { std::pair { "a", 4u }, std::pair { "b", 3u } }) {
        auto answers = records(id);
        ASSERT_EQ(answers.size(), count) << id << ": the fixes and the failure";
        EXPECT_EQ(errorOf(answers.back()), failed) << id;
        EXPECT_FALSE(answers.back().keepCallback());
        heard += answers.size();
    }
    EXPECT_TRUE(plugin().locationReqSet().isReqEmpty("system"));
    advance(5);
    EXPECT_EQ(records("a").size() + records("b").size(), heard) << "removed";
}

class Geocoding : public GeolocationFixture {
protected:
    Geocoding()
    {
        // 0.001° of latitude is about 111 m, so the two 50-m circles do not overlap: 31.0 resolves
        // to "Near", 31.001 to "Far".
        placemark({ .latitude = 31.0, .longitude = 121.0, .radius = 50, .city = "Near" });
        placemark({ .latitude = 31.001, .longitude = 121.0, .radius = 50, .city = "Far", .street = "Long Road" });
    }
};

TEST_F(Geocoding, ABatchIsReversedOneLocationAtATime)
{
    track({ fix(0, 31.0, 121.0) });
    // Both at high accuracy, but only "w" with geocoding.
    watch("w", "w1", true, true);
    watch("plain", "w2", true, false);
    advance(0.5);
    std::size_t const before = records("w").size();
    std::size_t const plainBefore = records("plain").size();
    int const geocodes = corelocation::CLGeocoder::reverseGeocodeCount();
    auto const at = [](double latitude) { return corelocation::CLLocation::create(latitude, 121.0); };
    auto batch = foundation::NSArray::create({ at(31.001), at(31.0), at(31.001) });
    // Delivers a batch of three as the system provider would, with no address of its own.
    static_cast<TGLocationServerDelegete&>(plugin()).didUpdateLocations(plugin().providerNamed("system"), batch, Ref<TGLocationAddress>());
    EXPECT_EQ(corelocation::CLGeocoder::reverseGeocodeCount(), geocodes + 1) << "one at a time";
    advance(0.5);
    std::vector<std::string> cities;
    auto const answers = records("w");
    for (std::size_t i = before; i < answers.size(); ++i)
        cities.push_back(answers[i].message()["address"]["city"].isString() ? answers[i].message()["address"]["city"].asString() : "-");
    // Each address answers in the batch's order, one reverse geocode after another.
    EXPECT_EQ(cities, (std::vector<std::string> { "Far", "Near", "Far" }));
    EXPECT_EQ(corelocation::CLGeocoder::reverseGeocodeCount(), geocodes + 3);
    // The watch without geocoding hears each batch's first at once, then each address as well.
    EXPECT_EQ(records("plain").size() - plainBefore, 4u);
}

// Positions queued for their address while a watch is cleared: the cleared watch hears none of
// them, the one that goes on hears each.
TEST_F(Geocoding, AClearedWatchHearsNothingOfThePositionsQueuedForTheirAddress)
{
    track({ fix(0, 31.0, 121.0) });
    watch("cleared", "w1", true, true);
    watch("kept", "w2", true, true);
    advance(0.5);
    std::size_t const kept = records("kept").size();
    std::size_t const cleared = records("cleared").size();
    auto const at = [](double latitude) { return corelocation::CLLocation::create(latitude, 121.0); };
    static_cast<TGLocationServerDelegete&>(plugin()).didUpdateLocations(plugin().providerNamed("system"),
        foundation::NSArray::create({ at(31.001), at(31.0), at(31.001) }), Ref<TGLocationAddress>());
    // The first address is on its way before the page's clear is taken; the other two positions
    // wait in the provider's queue behind it.
    clear("w1");
    advance(1);
    EXPECT_EQ(records("cleared").size(), cleared + 1) << "nothing of the queued positions";
    // "kept" hears all three, one per address.
    EXPECT_EQ(records("kept").size() - kept, 3u);
}

TEST_F(Geocoding, AnUnresolvedAddressCarriesThePositionAndKeepsAWatch)
{
    // The fix at 40.0, 116.0 lies inside no placemark, so its address does not resolve; the one at
    // 31.0 at 1 s resolves to "Near".
    track({ fix(0, 40.0, 116.0), fix(1, 31.0, 121.0) });
    // A single request with a null geocode, which geocodes.
    current("one");
    watch("w", "w1", true, true);
    advance(1.5);
    auto single = records("one");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].message()["code"], -1501);
    EXPECT_EQ(single[0].message()["message"], "Coordinate address resolution failed");
    // The failure carries the position under "result".
    EXPECT_EQ(single[0].message()["result"]["message"]["latitude"], 40.0);
    EXPECT_FALSE(single[0].keepCallback());

    auto watched = records("w");
    ASSERT_EQ(watched.size(), 2u) << "the watch goes on after its -1501";
    EXPECT_EQ(watched[0].message()["code"], -1501);
    EXPECT_TRUE(watched[0].keepCallback());
    EXPECT_EQ(watched[1].message()["address"], Value::dictionary({ { "city", "Near" } }));
    // The "Near" placemark gives only a city, and no "addresses" comes.
    EXPECT_FALSE(watched[1].message().asDictionary().contains("addresses"));
}

TEST_F(Geocoding, ThePageKeepsHearingAWatchAfterItsUnresolvedAddress)
{
    track({ fix(0, 40.0, 116.0), fix(1, 31.0, 121.0), fix(2, 40.0, 116.0) });
    // Through a watch at high accuracy with geocoding, the page's own error callback records the
    // code and its success callback the city.
    app().evaluate(page(), "var heard = []; var id = vexa.bridge.callbackId("
                           "function (p) { heard.push(p.address.city); }, function (e) { heard.push(e.code); });"
                           "vexa.bridge.exec('geolocation', 'watchPosition', [id, 'w', true, null, null, true]);");
    advance(3);
    auto heard = app().evaluate(page(), "JSON.stringify(heard)");
    // Fixes at 0, 1 and 2 s: unresolved, "Near", unresolved.
    EXPECT_EQ(foundation::unbox(heard.result), Value(R"([-1501,"Near",-1501])"));
}

TEST_F(Geocoding, EveryAnswerLeavesTheLastPositionInTheUserDefaults)
{
    for (auto const& [latitude, succeeds] : { std::pair { 31.0, true }, std::pair { 40.0, false } }) {
        SCOPED_TRACE(latitude);
        // 31.0 resolves to "Near" and answers status 1; 40.0 resolves to nothing and answers
        // status 2, yet both leave the position.
        track({ corelocation::TrackFix { .latitude = latitude, .longitude = 121.0, .horizontalAccuracy = 12, .verticalAccuracy = 30 } });
        current("cb");
        advance(1);
        auto answers = records("cb");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status(), succeeds ? 1 : 2);
        auto defaults = foundation::NSUserDefaults::standardUserDefaults();
        defaults->reload();
        auto position = defaults->objectForKey("QNADPosition");
        EXPECT_EQ(position["type"], "wgs84");
        EXPECT_EQ(position["lat"], latitude);
        EXPECT_EQ(position["lon"], 121.0);
        EXPECT_EQ(position["accuracy"], 30.0) << "the larger accuracy";
        auto last = foundation::parseJson(*defaults->stringForKey("TMBVexaLastPosInfomation"));
        ASSERT_TRUE(last);
        // The stored last answer has status 1 even when the page was answered with an error.
        EXPECT_EQ((*last)["status"], 1);
        EXPECT_EQ((*last)["message"]["latitude"], latitude);
        EXPECT_EQ((*last)["message"]["timestamp"], position["ts"]);
        freshDevice();
        // freshDevice dropped the placemark, so "Near" is given again for the next case.
        placemark({ .latitude = 31.0, .longitude = 121.0, .radius = 50, .city = "Near" });
    }
}

}
}
