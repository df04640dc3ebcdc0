/*
 * Keeps the tracking permission in one process-wide state: the status, the completions waiting on
 * an open prompt, and counters of requests and prompts. A request is answered through the main
 * loop at once when the status is determined. Otherwise it opens the prompt if none is open and
 * queues its completion until answerPendingRequests sets the status and answers every queued one.
 */
#include "platform/adsupport/at_tracking_manager.h"

#include "platform/dispatch/main_loop.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

#include <utility>
#include <vector>

namespace adsupport {

namespace {

struct TrackingState {
    NSUInteger status { ATTrackingManagerAuthorizationStatusNotDetermined };
    std::vector<ATTrackingManager::Completion> waiting;
    // At most one prompt is open at a time; further requests while it is open only join the
    // waiting list.
    bool promptOpen { false };
    int requests { 0 };
    int prompts { 0 };
};

TrackingState& state()
{
    static TrackingState tracking;
    return tracking;
}

void answerLater(ATTrackingManager::Completion completion, NSUInteger status)
{
    // A null completion is dropped; any other runs later on the main loop, never inside the
    // requesting call.
    if (completion)
        dispatch::MainLoop::main().post([completion = std::move(completion), status] { completion(status); });
}

}

OBJC_DEFINE_CLASS(ATTrackingManager)

void ATTrackingManager::defineMethods(objc::ClassBuilder<ATTrackingManager>& b)
{
    b.classMethod("trackingAuthorizationStatus", &ATTrackingManager::trackingAuthorizationStatus);
    b.classMethod("requestTrackingAuthorizationWithCompletionHandler:",
        &ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler);
}

NSUInteger ATTrackingManager::trackingAuthorizationStatus() { return state().status; }

void ATTrackingManager::requestTrackingAuthorizationWithCompletionHandler(Completion completion)
{
    auto& tracking = state();
    // Every request counts, including those answered straight from a determined status.
    ++tracking.requests;
    if (tracking.status != ATTrackingManagerAuthorizationStatusNotDetermined) {
        answerLater(std::move(completion), tracking.status);
        return;
    }
    if (!tracking.promptOpen) {
        tracking.promptOpen = true;
        ++tracking.prompts;
    }
    tracking.waiting.push_back(std::move(completion));
}

// Sets the status directly, without opening or closing the prompt or answering waiting
// completions.
void ATTrackingManager::setTrackingAuthorizationStatus(NSUInteger status) { state().status = status; }

void ATTrackingManager::answerPendingRequests(NSUInteger status)
{
    auto& tracking = state();
    if (!tracking.promptOpen)
        return;
    tracking.promptOpen = false;
    tracking.status = status;
    // The list is swapped for an empty one before posting, so it ends empty and each waiting
    // completion is posted once.
    for (auto& completion : std::exchange(tracking.waiting, {}))
        answerLater(std::move(completion), status);
}

int ATTrackingManager::requestCount() { return state().requests; }
int ATTrackingManager::promptCount() { return state().prompts; }
bool ATTrackingManager::isPromptOpen() { return state().promptOpen; }
// Replaces the whole state with a fresh one: status not determined, no prompt, nothing waiting and
// counters at zero. Completions already posted to the main loop still run.
void ATTrackingManager::resetTracking() { state() = TrackingState {}; }

}
