/*
 * Calls the location helper's one-shot query by its runtime selector and records each callback
 * with its loop time. Then runs it under each permission state to check that the block is called
 * exactly once, when it comes, and with what result or error. It also checks that the helper and
 * the platform manager are left stopped.
 */
#include "tests/services/geolocation/geolocation_fixture.h"

#include "platform/objc/block.h"
#include "platform/objc/send.h"
#include "services//geolocation/tg_location_helper.h"

#include "platform/foundation/boxing.h"

namespace geotest {
namespace {

using corelocation::CLLocationManager;

class OneShotFix : public GeolocationFixture {
protected:
    struct Heard {
        Value result;
        std::optional<std::pair<std::int64_t, std::string>> error;
        double at { 0 };
    };

    void ask(bool test)
    {
        // By name, as the runtime framework calls it.
        objc::sendClass<void>("TGLocationHelper", "getLocationTestAuthentication:withReslutBlock:", test, TGLocationHelper::ResultBlock([this](Ref<foundation::NSDictionary> result, Ref<foundation::NSError> error) {
            Heard one;
            // A nil result becomes a null Value, so the (nil, nil) cases check isNull.
            one.result = result ? foundation::unbox(result) : Value {};
            if (error)
                one.error = std::pair { static_cast<std::int64_t>(error->code()), error->localizedDescription() };
            // Loop time, so the test subtracts the time of the ask.
            one.at = loop.now();
            heard.push_back(std::move(one));
        }));
    }

    std::vector<Heard> heard;
};

TEST_F(OneShotFix, CallsBackExactlyOnce)
{
    struct Case {
        char const* name;
        bool test;
        PermissionStatus status;
        std::vector<corelocation::TrackFix> track;
        // The latitude answered, or the error code and text; none for (nil, nil).
        std::optional<double> latitude;
        std::optional<std::pair<std::int64_t, std::string>> error;
        // When the answer comes, after the ask.
        double at;
    };
    // The times come from the track and the permission. A fix at 2 s is answered at 2. One at 6 s
    // loses to the 5-s limit and answers (nil, nil) at 5. A not determined permission waits for
    // its 0.5-s answer.
    Case const cases[] = {
        { "the test flag before permission", true, PermissionStatus::notDetermined, { fix(0, 31.2, 121.4) }, std::nullopt, std::nullopt, 0 },
        { "a position in time", false, PermissionStatus::whenInUse, { fix(2, 31.2, 121.4) }, 31.2, std::nullopt, 2 },
        { "asked first, answered after 0.5 s", false, PermissionStatus::notDetermined, { fix(0, 31.2, 121.4) }, 31.2, std::nullopt, 0.5 },
        { "the test flag when allowed", true, PermissionStatus::authorized, { fix(0, 31.2, 121.4) }, 31.2, std::nullopt, 0 },
        { "no position within 5 s", false, PermissionStatus::whenInUse, { fix(6, 31.2, 121.4) }, std::nullopt, std::nullopt, 5 },
        { "restricted, failing inside the start", false, PermissionStatus::restricted, { fix(0, 31.2, 121.4) }, std::nullopt,
            std::pair<std::int64_t, std::string> { 1, "Application's use of location services is restricted." }, 0 },
        { "denied", false, PermissionStatus::denied, {}, std::nullopt,
            std::pair<std::int64_t, std::string> { 1, "User has explicitly denied authorization for this application" }, 0 },
    };
    for (auto const& [name, test, status, fixes, latitude, error, at] : cases) {
        SCOPED_TRACE(name);
        // Not determined is always answered when in use, after permissionAsked's default 0.5 s.
        if (status == PermissionStatus::notDetermined)
            permissionAsked(PermissionStatus::whenInUse);
        else
            permission(status);
        track(fixes);
        double const start = loop.now();
        ask(test);
        loop.runUntilIdle();
        // Running on 10 s, well past the 5-s limit, shows any second callback.
        advance(10);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_DOUBLE_EQ(heard[0].at - start, at);
        EXPECT_EQ(heard[0].error, error);
        if (latitude) {
            EXPECT_EQ(heard[0].result["lat"], *latitude);
            EXPECT_EQ(heard[0].result["type"], "wgs84");
            EXPECT_EQ(heard[0].result["accuracy"], 10.0);
        } else {
            EXPECT_TRUE(heard[0].result.isNull());
        }
        EXPECT_EQ(TGLocationHelper::runningCount(), 0) << "finished";
        EXPECT_EQ(CLLocationManager::updatingManagerCount(), 0) << "its provider stopped";
        // Only a test ask with no position checks that no prompt was shown.
        if (test && !latitude)
            EXPECT_TRUE(foundation::DevicePermissions::shared().prompts().empty()) << "nothing asked";
        heard.clear();
        // A fresh device, so no permission, track or provider of one case reaches the next.
        freshDevice();
    }
}

}
}
