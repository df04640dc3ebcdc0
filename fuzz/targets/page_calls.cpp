// The page framework's calls from a page's script (a JSON array of calls, each the array of
// arguments the page hands over): each answers a value or an error of its own, whatever the
// element trees and changes hold, and the instance then goes cleanly.
#include "fuzz/fuzz_target.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/json.h"
#include "platform/foundation/register_foundation_classes.h"
#include "runtime/page/page_script_calls.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/recording_page_channel.h"
#include "runtime/page/register_page_framework_classes.h"

#include <memory>

VX_FUZZ_TARGET(page_calls)
{
    // The static's initialiser runs the registrations once per process, and the comma expression
    // turns them into a bool to hold.
    static bool const registered = (foundation::registerFoundationClasses(), runtime::registerPageFrameworkClasses(), true);
    (void)registered;
    auto calls = foundation::parseJson(fuzz::textOf(input));
    // Text that is not a JSON array is skipped rather than counted as a failure.
    if (!calls || !calls->isArray())
        return;

    // Each run gets a fresh loop on a virtual clock, installed as the main loop for the instance's
    // work and cleared at the end.
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    {
        // This scope ends the registry and instance before the global queues are drained and the
        // main loop is unset.
        runtime::PageFrameworkRegistry registry;
        registry.registerComponent("plain", "WXComponent");
        // "ghost" is registered as both a component and a module name, which the seeds use in
        // their create and module calls.
        registry.registerComponent("ghost", "FuzzNoSuchComponent");
        registry.registerModule("ghost", "FuzzNoSuchModule");
        auto instance = QNKavoInstance::create("fuzz-page", registry, std::make_shared<runtime::RecordingPageChannel>());
        instance->rootView()->setFrame({ { 0, 0 }, { 390, 844 } });
        // Entries that are not arrays are skipped. The loop runs to idle after each call, so work
        // queued by one call finishes before the next.
        for (auto const& call : calls->asArray()) {
            if (!call.isArray())
                continue;
            auto answer = runtime::answerPageCall(*instance, call.asArray());
            // Even a failed call must name its error's domain.
            if (!answer)
                VX_FUZZ_CHECK(!answer.error().domain.empty());
            loop.runUntilIdle();
        }
        // The loop runs again after the destroy so teardown work it queued runs while the loop is
        // still installed.
        instance->destroyInstance();
        loop.runUntilIdle();
    }
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::setMain(nullptr);
}

VX_FUZZ_SEEDS(page_calls)
{
    // The first seed takes one element through create, styles, attributes, listeners, a method
    // call, a module call and a second remove of the same ref; the second seed gives odd create
    // arguments, an unknown call name and an empty call.
    return {
        fuzz::bytesOf(R"([["create",{"ref":"box","type":"plain","styles":{"width":100,"flexDirection":"row"},)"
                      R"("attributes":{},"events":["click"],"children":[{"ref":"a","type":"plain","styles":{"flex":1}}]},null,null],)"
                      R"(["styles","a",{"height":"50%"}],["attributes","box",{"x":1}],["listen","a","tap"],["unlisten","a","tap"],)"
                      R"(["call","a","focus",[]],["module","ghost","go",[1]],["remove","box"],["remove","box"]])"),
        fuzz::bytesOf(R"([["create",{"ref":"x","type":"ghost"},"nowhere",7],["nope"],[]])"),
    };
}
