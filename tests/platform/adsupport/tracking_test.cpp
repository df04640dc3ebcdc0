/*
 * Checks the tracking-authorization and advertising-identifier classes through direct calls and
 * through message sends by class name. Requests made while the status is undetermined wait for one
 * shared prompt. Answering it sets the status at once, but the completions only run when the
 * process loop runs. A status set beforehand is answered without a prompt. The advertising
 * identifier reads as all zeros until a value is set.
 */
#include "platform/adsupport/as_identifier_manager.h"
#include "platform/adsupport/at_tracking_manager.h"
#include "platform/adsupport/register_adsupport_classes.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/objc/block.h"
#include "platform/objc/send.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace adsupport;

namespace {

class TrackingTest : public testsupport::FreshProcessFixture {
protected:
    // Registration happens in the constructor, before any test body sends to these classes by
    // name.
    TrackingTest() { registerAdSupportClasses(); }
};

TEST_F(TrackingTest, ARequestWaitsForTheUsersAnswer)
{
    std::vector<NSUInteger> answers;
    std::function<void(NSUInteger)> const completion = [&](NSUInteger status) { answers.push_back(status); };
    EXPECT_EQ(objc::sendClass<NSUInteger>("ATTrackingManager", "trackingAuthorizationStatus"),
        ATTrackingManagerAuthorizationStatusNotDetermined);

    // Two requests by different routes while undetermined: both wait and are counted under one
    // prompt.
    objc::sendClass("ATTrackingManager", "requestTrackingAuthorizationWithCompletionHandler:", completion);
    ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(completion);
    loop.runUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(ATTrackingManager::isPromptOpen());
    EXPECT_EQ(ATTrackingManager::promptCount(), 1) << "one prompt for both requests";

    // The status changes immediately, yet the queued completions are held until the loop runs,
    // then each gets the raw value 3.
    ATTrackingManager::answerPendingRequests(ATTrackingManagerAuthorizationStatusAuthorized);
    EXPECT_EQ(ATTrackingManager::trackingAuthorizationStatus(), ATTrackingManagerAuthorizationStatusAuthorized);
    EXPECT_TRUE(answers.empty()) << "completions come on the loop";
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<NSUInteger> { 3, 3 }));
}

TEST_F(TrackingTest, ADeterminedStatusIsAnsweredWithoutAsking)
{
    ATTrackingManager::setTrackingAuthorizationStatus(ATTrackingManagerAuthorizationStatusDenied);
    // A starting value that is not Denied, so the check shows the completion wrote it.
    NSUInteger answer = 99;
    ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler([&](NSUInteger status) { answer = status; });
    loop.runUntilIdle();
    EXPECT_EQ(answer, ATTrackingManagerAuthorizationStatusDenied);
    EXPECT_EQ(ATTrackingManager::promptCount(), 0);
    EXPECT_EQ(ATTrackingManager::requestCount(), 1);
    // With no request pending, an answer leaves the already-determined Denied status unchanged.
    ATTrackingManager::answerPendingRequests(ATTrackingManagerAuthorizationStatusAuthorized);
    EXPECT_EQ(ATTrackingManager::trackingAuthorizationStatus(), ATTrackingManagerAuthorizationStatusDenied);
}

TEST_F(TrackingTest, TheAdvertisingIdentifierIsZerosUntilSet)
{
    // With no identifier set, the shared manager reports all zeros and tracking off.
    auto manager = objc::sendClass<Ref<NSObject>>("ASIdentifierManager", "sharedManager");
    auto identifier = objc::send<Ref<foundation::NSUUID>>(manager, "advertisingIdentifier");
    EXPECT_EQ(identifier->UUIDString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(objc::send<bool>(manager, "isAdvertisingTrackingEnabled"));

    auto chosen = foundation::NSUUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Setting the identifier changes what later sends to the same shared manager return.
    ASIdentifierManager::setAdvertisingIdentifier(chosen);
    EXPECT_EQ(objc::send<Ref<foundation::NSUUID>>(manager, "advertisingIdentifier")->UUIDString(), chosen->UUIDString());
}

}
