/*
 * Checks that the class registered as "QNAdSupport" answers the advertising identifier only where
 * tracking authorisation allows it, asking by class name as the runtime does. Each test starts in
 * a fresh process with the app classes registered and a new UUID set as the simulated advertising
 * identifier. On system 14.0 with an undetermined status, the first ask answers empty and opens
 * one prompt. Once that prompt is answered authorised, the identifier is answered without a second
 * prompt. The table covers determined statuses, which never prompt, and a 13.7 system, where even
 * NotDetermined answers the identifier.
 */
#include "app/qn_ad_support.h"
#include "app/register_app_classes.h"
#include "platform/adsupport/as_identifier_manager.h"
#include "platform/adsupport/at_tracking_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_device.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace adsupport;
using namespace uikit;

namespace {

class AdSupport : public testsupport::FreshProcessFixture {
protected:
    AdSupport()
    {
        app::registerAppClasses();
        // A fresh UUID per test, so a match proves this run's identifier came back rather than a
        // leftover one.
        identifier = foundation::NSUUID::UUID();
        ASIdentifierManager::setAdvertisingIdentifier(identifier);
    }

    void TearDown() override
    {
        // Drains work the test queued before the fresh-process teardown resets shared state.
        loop.runUntilIdle();
        FreshProcessFixture::TearDown();
    }

    // As the runtime asks: by class name.
    static std::string idfa() { return objc::sendClass<std::string>("QNAdSupport", "getIdfaIndentify"); }

    Ref<foundation::NSUUID> identifier;
};

TEST_F(AdSupport, AsksOnceWhileUndeterminedAndAnswersTheIdentifierOnceAllowed)
{
    UIDevice::setSystemVersion("14.0");
    // Undetermined on 14.0, so the first ask answers empty and opens the tracking prompt.
    EXPECT_EQ(idfa(), "");
    EXPECT_EQ(ATTrackingManager::promptCount(), 1);
    EXPECT_TRUE(ATTrackingManager::isPromptOpen());

    ATTrackingManager::answerPendingRequests(ATTrackingManagerAuthorizationStatusAuthorized);
    // The loop is run so the answer's queued work is delivered before the second ask.
    loop.runUntilIdle();
    EXPECT_EQ(idfa(), identifier->UUIDString());
    EXPECT_EQ(ATTrackingManager::promptCount(), 1);
}

struct TrackingCase {
    char const* name;
    char const* systemVersion;
    NSUInteger status;
    bool answersIdentifier;
};

// Prints the case's name in gtest output instead of its raw bytes.
void PrintTo(TrackingCase const& c, std::ostream* os) { *os << c.name; }

class AdSupportStatus : public AdSupport, public ::testing::WithParamInterface<TrackingCase> { };

TEST_P(AdSupportStatus, AnswersTheIdentifierOnlyWhereTrackingIsAllowed)
{
    auto const& c = GetParam();
    UIDevice::setSystemVersion(c.systemVersion);
    ATTrackingManager::setTrackingAuthorizationStatus(c.status);

    EXPECT_EQ(idfa(), c.answersIdentifier ? identifier->UUIDString() : "");
    // A status already determined, or a system before 14, answers without ever prompting.
    EXPECT_EQ(ATTrackingManager::promptCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AdSupportStatus,
    ::testing::Values(TrackingCase { "Denied", "17.2", ATTrackingManagerAuthorizationStatusDenied, false },
        TrackingCase { "Restricted", "14.0", ATTrackingManagerAuthorizationStatusRestricted, false },
        TrackingCase { "Authorized", "17.2", ATTrackingManagerAuthorizationStatusAuthorized, true },
        TrackingCase { "BeforeTheTrackingPromptAnyStatus", "13.7", ATTrackingManagerAuthorizationStatusNotDetermined, true }),
    [](auto const& info) { return std::string(info.param.name); });

}
