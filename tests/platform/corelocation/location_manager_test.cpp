/*
 * Tests how CLLocationManager plays a device track through the main loop. Fixes and failures reach
 * the delegate only when loop.advance reaches their times, never during the call that starts
 * updates. The fixture grants when-in-use permission first, so updates flow unless a test changes
 * the permission or the services flag. The tests also cover the distance filter, speed and course
 * derived from neighbouring fixes, failures from three sources, authorization callbacks in the
 * modern and legacy forms, and the background-updates guard.
 */
#include "tests/platform/corelocation/corelocation_fixture.h"

#include "platform/device/device_permissions.h"
#include "platform/objc/exception.h"
#include "platform/uikit/ui_device.h"

#include <cmath>

// Defines the recording delegate class that the fixture header declares.
OBJC_DEFINE_CLASS(cltest::RecordingLocationDelegate)

namespace cltest {
namespace {

using namespace corelocation;

using foundation::DevicePermissions;
using foundation::PermissionStatus;

class LocationManager : public CoreLocationFixture {
protected:
    // Location starts as granted when in use, so startUpdatingLocation delivers without asking.
    LocationManager() { DevicePermissions::shared().set(foundation::kLocationPermission, PermissionStatus::whenInUse); }

    Ref<CLLocationManager> manager = CLLocationManager::create();
    Ref<RecordingLocationDelegate> delegate = objc::make<RecordingLocationDelegate>();
};

TEST_F(LocationManager, PlaysTheTrackFromWhereTheDeviceStandsAndNeverDeliversANegativeAccuracy)
{
    // 0.001 degrees of latitude are about 111 m.
    track({ fixAt(0, 31.000, 121.0), fixAt(2, 31.001, 121.0), fixAt(4, 31.002, 121.0, -1), fixAt(6, 31.003, 121.0) });
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    // Advancing by zero delivers the fix due at t=0.
    loop.advance(0);
    ASSERT_EQ(delegate->fixes.size(), 1u);
    EXPECT_EQ(delegate->fixes[0]->latitude(), 31.0);

    // Moving to t=5 makes the fixes at t=2 and t=4 due. The t=4 fix has accuracy -1 and is
    // skipped, so only 31.001 arrives.
    loop.advance(5);
    ASSERT_EQ(delegate->fixes.size(), 2u) << "the fix without accuracy is not delivered";
    EXPECT_EQ(delegate->fixes[1]->latitude(), 31.001);

    // A second manager started later begins where the device stands now.
    auto second = CLLocationManager::create();
    auto secondDelegate = objc::make<RecordingLocationDelegate>();
    second->setDelegate(secondDelegate);
    // Started at t=5, this manager begins with the latest deliverable fix. That is t=2's 31.001,
    // because the t=4 fix is skipped.
    second->startUpdatingLocation();
    loop.advance(0);
    ASSERT_EQ(secondDelegate->fixes.size(), 1u);
    EXPECT_EQ(secondDelegate->fixes[0]->latitude(), 31.001) << "the last fix before now";

    // Stopping the first manager leaves the second running. Moving to t=10 delivers the t=6 fix,
    // 31.003, to the second manager only.
    manager->stopUpdatingLocation();
    loop.advance(5);
    EXPECT_EQ(delegate->fixes.size(), 2u);
    ASSERT_EQ(secondDelegate->fixes.size(), 2u);
    EXPECT_EQ(secondDelegate->fixes[1]->latitude(), 31.003);
}

TEST_F(LocationManager, TheDistanceFilterHoldsBackFixesCloserThanItToTheLastDelivered)
{
    // About 5.5 m apart each.
    track({ fixAt(0, 31.0, 121.0), fixAt(1, 31.00005, 121.0), fixAt(2, 31.0001, 121.0), fixAt(3, 31.00015, 121.0) });
    struct Case {
        double filter;
        std::vector<double> expected;
    };
    // With no filter, all four fixes arrive. With a 10 m filter: 31.00005 is about 5.5 m from
    // 31.0, so it is held back; 31.0001 is about 11 m away, so it is delivered; 31.00015 is about
    // 5.5 m from 31.0001, so it is held back.
    for (auto const& [filter, expected] : { Case { kCLDistanceFilterNone, { 31.0, 31.00005, 31.0001, 31.00015 } },
             Case { 10, { 31.0, 31.0001 } } }) {
        SCOPED_TRACE(filter);
        auto filtered = CLLocationManager::create();
        auto heard = objc::make<RecordingLocationDelegate>();
        filtered->setDelegate(heard);
        filtered->setDistanceFilter(filter);
        DeviceLocation::shared().set(DeviceLocation::shared().settings());
        filtered->startUpdatingLocation();
        loop.advance(4);
        std::vector<double> latitudes;
        for (auto const& fix : heard->fixes)
            latitudes.push_back(fix->latitude());
        EXPECT_EQ(latitudes, expected);
        filtered->stopUpdatingLocation();
        // The device is reset and the same track is set again, so the next case starts from the
        // same four fixes.
        DeviceLocation::reset();
        track({ fixAt(0, 31.0, 121.0), fixAt(1, 31.00005, 121.0), fixAt(2, 31.0001, 121.0), fixAt(3, 31.00015, 121.0) });
    }
}

TEST_F(LocationManager, SpeedAndCourseNotGivenAreDerivedFromTheGeodesic)
{
    auto given = fixAt(1, 31.001, 121.0);
    given.speed = 3;
    given.course = 90;
    track({ fixAt(0, 31.0, 121.0), fixAt(1, 31.001, 121.0), fixAt(3, 31.001, 121.001) });
    auto first = DeviceLocation::shared().fixAt(0);
    auto second = DeviceLocation::shared().fixAt(1);
    auto third = DeviceLocation::shared().fixAt(2);
    // 0.001 degrees of latitude is about 110.85 m, covered in 1 s, which gives about 110.85 m/s.
    // The first fix has no earlier fix, so it takes its speed from the step to the next one.
    EXPECT_NEAR(first->speed(), 110.85, 0.05) << "the first from itself to the next";
    EXPECT_NEAR(second->speed(), 110.85, 0.05);
    EXPECT_NEAR(second->course(), 0, 1e-6);
    // 0.001 degrees of longitude at latitude 31 is about 95.5 m. Covered in 2 s, that is about
    // 47.75 m/s, heading east at 90 degrees.
    EXPECT_NEAR(third->speed(), 47.75, 0.05);
    EXPECT_NEAR(third->course(), 90, 0.01);

    // A fix that gives its own speed and course keeps them instead of deriving them.
    track({ fixAt(0, 31.0, 121.0), given });
    EXPECT_EQ(DeviceLocation::shared().fixAt(1)->speed(), 3);
    EXPECT_EQ(DeviceLocation::shared().fixAt(1)->course(), 90);
    track({ fixAt(0, 31.0, 121.0) });
    EXPECT_EQ(DeviceLocation::shared().fixAt(0)->speed(), -1) << "a lone fix has nothing to derive from";
}

TEST_F(LocationManager, FailsFromTheTrackFromTheTestFaceAndWhenRefused)
{
    // The track itself fails with a network error at t=3.
    track({ fixAt(0, 31.0, 121.0) }, { TrackFailure { 3, kCLErrorNetwork } });
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    loop.advance(4);
    // failUpdates injects an error, and it reaches the delegate on the next loop turn.
    CLLocationManager::failUpdates(kCLErrorLocationUnknown);
    loop.advance(0);
    EXPECT_EQ(delegate->failures, (std::vector<long long> { kCLErrorNetwork, kCLErrorLocationUnknown }));

    struct Case {
        char const* name;
        bool services;
        PermissionStatus permission;
    };
    // Each case expects one kCLErrorDenied within 1 s and no fix. Services being off denies
    // updates even with when-in-use permission. The recorded vectors are cleared at the start of
    // each case.
    for (auto const& [name, services, permission] : { Case { "services off", false, PermissionStatus::whenInUse },
             Case { "denied", true, PermissionStatus::denied }, Case { "restricted", true, PermissionStatus::restricted } }) {
        SCOPED_TRACE(name);
        DeviceLocation::shared().setServicesEnabled(services);
        DevicePermissions::shared().set(foundation::kLocationPermission, permission);
        delegate->failures.clear();
        delegate->fixes.clear();
        manager->startUpdatingLocation();
        loop.advance(1);
        EXPECT_EQ(delegate->failures, (std::vector<long long> { kCLErrorDenied }));
        EXPECT_TRUE(delegate->fixes.empty());
    }
}

TEST_F(LocationManager, ADelegateHearsTheStatusOnceThenEachAnswerInTheFormOfItsSystem)
{
    struct Case {
        char const* os;
        bool modern;
    };
    // The system version picks the callback form: 17.0 hears the modern callback and 13.0 the
    // legacy one.
    for (auto const& [os, modern] : { Case { "17.0", true }, Case { "13.0", false } }) {
        SCOPED_TRACE(os);
        uikit::UIDevice::setSystemVersion(os);
        DevicePermissions::reset();
        DevicePermissions::shared().setAsk(foundation::kLocationPermission,
            { .answer = PermissionStatus::whenInUse, .afterSeconds = 0.5 });
        auto asking = CLLocationManager::create();
        auto heard = objc::make<RecordingLocationDelegate>();
        asking->setDelegate(heard);
        // Setting the same delegate a second time does not report the status again: only one
        // NotDetermined is expected.
        asking->setDelegate(heard);
        loop.advance(0);
        asking->requestWhenInUseAuthorization();
        // Two requests still produce one prompt, as prompts() shows at 0.4 s.
        asking->requestAlwaysAuthorization();
        loop.advance(0.4);
        EXPECT_EQ(DevicePermissions::shared().prompts(), std::vector<std::string> { "location" });
        // By 0.6 s the answer scheduled for 0.5 s has arrived and is reported once, in the
        // system's form.
        loop.advance(0.2);
        auto const& told = modern ? heard->modern : heard->legacy;
        EXPECT_EQ(told, (std::vector<int> { kCLAuthorizationStatusNotDetermined, kCLAuthorizationStatusAuthorizedWhenInUse }));
        EXPECT_TRUE((modern ? heard->legacy : heard->modern).empty());
    }
    // Each request is recorded in both cases, so the list holds four entries.
    EXPECT_EQ(CLLocationManager::authorizationRequests(),
        (std::vector<std::string> { "whenInUse", "always", "whenInUse", "always" }));
}

TEST_F(LocationManager, UpdatesWaitForTheUsersAnswer)
{
    struct Case {
        PermissionStatus answer;
        std::size_t fixes;
        std::vector<long long> failures;
    };
    // A when-in-use answer lets both fixes through after it arrives. A denied answer gives a
    // single kCLErrorDenied and no fix.
    for (auto const& [answer, fixes, failures] : { Case { PermissionStatus::whenInUse, 2, {} }, Case { PermissionStatus::denied, 0, { kCLErrorDenied } } }) {
        DeviceLocation::reset();
        track({ fixAt(0, 31.0, 121.0), fixAt(1, 31.001, 121.0) });
        // The reset drops the fixture's grant, so updates started here have to wait for the answer
        // due at 0.5 s.
        DevicePermissions::reset();
        DevicePermissions::shared().setAsk(foundation::kLocationPermission, { .answer = answer, .afterSeconds = 0.5 });
        auto waiting = CLLocationManager::create();
        auto heard = objc::make<RecordingLocationDelegate>();
        waiting->setDelegate(heard);
        waiting->startUpdatingLocation();
        waiting->requestWhenInUseAuthorization();
        loop.advance(0.4);
        EXPECT_TRUE(heard->fixes.empty());
        loop.advance(2);
        EXPECT_EQ(heard->fixes.size(), fixes);
        EXPECT_EQ(heard->failures, failures);
    }
}

TEST_F(LocationManager, BackgroundUpdatesRaiseWithoutTheLocationBackgroundMode)
{
    // Enabling background updates throws without the location background mode, and the value stays
    // false. Setting false does not throw.
    EXPECT_THROW(manager->setAllowsBackgroundLocationUpdates(true), objc::Exception);
    EXPECT_FALSE(manager->allowsBackgroundLocationUpdates());
    manager->setAllowsBackgroundLocationUpdates(false);
}

}
}
