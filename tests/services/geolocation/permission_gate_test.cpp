/*
 * Drives getCurrentPosition through each location permission state with one and then two calls in
 * flight. Each call must get exactly one answer, a latitude or an error code and message, and the
 * test checks which authorization the platform manager asked for. A second test checks the
 * plugin's static permission queries against each device status.
 */
#include "tests/services/geolocation/geolocation_fixture.h"


namespace geotest {
namespace {

using corelocation::CLLocationManager;

class PermissionGate : public GeolocationFixture {
protected:
    // One fix at 0 s, so every allowed case answers 31.23.
    PermissionGate() { track({ fix(0, 31.23, 121.47) }); }
};

TEST_F(PermissionGate, EveryCallInFlightGetsItsOwnAnswer)
{
    struct Case {
        char const* name;
        // Undetermined and answered with `answer` when set.
        bool asked;
        PermissionStatus status;
        bool alwaysText;
        bool services;
        // The answer's latitude, or [code, message].
        Value expected;
        std::vector<std::string> requests;
    };
    Value const denied = Value::array({ 1, "Permission verification failed" });
    Value const refused = Value::array({ -1502, "TGLocation 1: Application's use of location services is restricted." });
    Value const off = Value::array({ -1505, "Location Services No Enabled" });
    // The "always" usage text in Info.plist makes the request "always" instead of "whenInUse".
    Case const cases[] = {
        { "asked, allowed when in use", true, PermissionStatus::whenInUse, false, true, 31.23, { "whenInUse" } },
        { "asked always by the usage text", true, PermissionStatus::authorized, true, true, 31.23, { "always" } },
        { "asked, denied", true, PermissionStatus::denied, false, true, denied, { "whenInUse" } },
        { "denied", false, PermissionStatus::denied, false, true, denied, {} },
        { "restricted", false, PermissionStatus::restricted, false, true, refused, {} },
        { "services off", false, PermissionStatus::whenInUse, false, false, off, {} },
    };
    for (auto const& [name, asked, status, alwaysText, services, expected, requests] : cases) {
        for (int calls : { 1, 2 }) {
            SCOPED_TRACE(std::string(name) + ", calls " + std::to_string(calls));
            if (asked)
                permissionAsked(status);
            else
                permission(status);
            // Set before the first call below, since that call builds the app and reads its
            // Info.plist.
            if (alwaysText)
                infoPlist({ { "NSLocationAlwaysUsageDescription", "to find you" } });
            corelocation::DeviceLocation::shared().setServicesEnabled(services);
            for (int call = 1; call <= calls; ++call)
                current("cb" + std::to_string(call), {}, {}, false);
            // 0.4 s is before the 0.5-s answer, so an asked case has no answer yet, and two calls
            // still show a single prompt.
            advance(0.4);
            if (asked) {
                EXPECT_TRUE(records("cb1").empty()) << "waits for the answer";
                EXPECT_EQ(foundation::DevicePermissions::shared().prompts(), std::vector<std::string> { "location" });
            }
            // 1.4 s in all, past the answer.
            advance(1);
            for (int call = 1; call <= calls; ++call) {
                auto answers = records("cb" + std::to_string(call));
                ASSERT_EQ(answers.size(), 1u) << "call " << call;
                // An array is an error [code, message]; anything else is the latitude.
                if (expected.isArray())
                    EXPECT_EQ(errorOf(answers[0]), expected);
                else
                    EXPECT_EQ(answers[0].message()["latitude"], expected);
            }
            auto made = CLLocationManager::authorizationRequests();
            // Only the first authorization request is compared, and a case that was not asked
            // expects none.
            EXPECT_EQ(std::vector<std::string>(made.begin(), made.begin() + std::min<std::size_t>(made.size(), 1)), requests);
            // A fresh app and device for the next case.
            freshDevice();
            // freshDevice clears the track, so it is set again.
            track({ fix(0, 31.23, 121.47) });
        }
    }
}

TEST_F(PermissionGate, AnswersTheRuntimeAndTheNavigator)
{
    struct Case {
        PermissionStatus status;
        char const* probe;
        int hook;
        bool system;
    };
    // Restricted and denied both read "denied" with hook 1 and differ only in the system status;
    // both allowed states read "authorized" with 3.
    for (auto const& [status, probe, hook, system] : {
             Case { PermissionStatus::notDetermined, "notDetermined", 0, false },
             Case { PermissionStatus::restricted, "denied", 1, false },
             Case { PermissionStatus::denied, "denied", 1, true },
             Case { PermissionStatus::authorized, "authorized", 3, true },
             Case { PermissionStatus::whenInUse, "authorized", 3, true },
         }) {
        permission(status);
        EXPECT_EQ(TGGeolocation::locationAuthorized()->string(), probe);
        EXPECT_EQ(plugin().authorizeStatus(), hook);
        EXPECT_EQ(TGGeolocation::authorizeSystemStatus(), system);
    }
    // Set on the device and read back through the plugin's static queries.
    corelocation::DeviceLocation::shared().setReducedAccuracy(true);
    EXPECT_TRUE(TGGeolocation::locationReducedAccuracy());
    corelocation::DeviceLocation::shared().setServicesEnabled(false);
    EXPECT_FALSE(TGGeolocation::locationServicesEnabled());
}

}
}
