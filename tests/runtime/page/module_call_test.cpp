/*
 * Tests calling exported native module methods through a page instance: synchronous exports answer
 * in the call's return value with lenient argument conversion, while asynchronous ones answer
 * later through the recording channel once the main loop runs. Each failure maps to its own
 * framework error code. A module object is made once per instance, global events are queued for
 * the main loop from any thread, and once the instance is destroyed nothing further reaches the
 * page and calls are refused.
 */
#include "page_fixture.h"

#include "runtime/page/page_framework_error.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <thread>

using foundation::Value;
using Answer = runtime::RecordingPageChannel::CallbackAnswer;
using GlobalEvent = runtime::RecordingPageChannel::GlobalEvent;

namespace pagetest {
namespace {

// Adds nothing to the fixture; each test gets a fresh instance, channel and loop.
class PageModuleCallTest : public PageFixture { };

// One script call with its positional arguments and the value the call must return.
struct SyncCase {
    char const* module;
    char const* method;
    Value arguments;
    Value expected;
};

TEST_F(PageModuleCallTest, SynchronousExportsAnswerAtOnceWithConvertedArguments)
{
    // A missing argument reads as empty: "echo" with no arguments gives null, and "sum" with only
    // 4 leaves b at zero, giving 4.0. For "label", 3 becomes the text "3", "2" becomes the float
    // 2, and std::to_string prints six decimals. For the "loud" module, "quote" resolves to
    // quoteTwice, so both arguments are used.
    SyncCase const cases[] = {
        { "echo", "echo", Value::array({ "text" }), "text" },
        { "echo", "echo", Value::array({ 7 }), 7 },
        { "echo", "echo", Value::array({ 2.5 }), 2.5 },
        { "echo", "echo", Value::array({ true }), true },
        { "echo", "echo", Value::array({ Value::dictionary({ { "b", 1 }, { "a", Value::array({ "x", nullptr }) } }) }),
            Value::dictionary({ { "b", 1 }, { "a", Value::array({ "x", nullptr }) } }) },
        { "echo", "echo", Value::array({ nullptr }), nullptr },
        { "echo", "echo", Value::array({}), nullptr },
        { "echo", "sum", Value::array({ 2, 0.5 }), 2.5 },
        // Numbers read leniently: a double truncates for an int, a string's numeric text counts.
        { "echo", "sum", Value::array({ 2.9, "1.5" }), 3.5 },
        { "echo", "sum", Value::array({ 4 }), 4.0 },
        { "echo", "negate", Value::array({ false }), true },
        { "echo", "negate", Value::array({ 1 }), false },
        { "echo", "quote", Value::array({ "hi" }), "'hi'" },
        { "echo", "quote", Value::array({ 12 }), "'12'" },
        { "echo", "label", Value::array({ "zoom", 1.5 }), "zoom x1.500000" },
        { "echo", "label", Value::array({ 3, "2" }), "3 x2.000000" },
        // Extra script arguments are ignored.
        { "echo", "quote", Value::array({ "a", "b" }), "'a'" },
        // Inherited exports, and a subclass's export hiding its superclass's of the same name.
        { "loud", "echo", Value::array({ "inherited" }), "inherited" },
        { "loud", "quote", Value::array({ "a", "b" }), "a!b!" },
        { "loud", "shout", Value::array({ "hey" }), "hey!" },
    };
    for (auto const& c : cases) {
        auto answer = instance->callModuleMethod(c.module, c.method, c.arguments.asArray());
        // A failed call stops the loop, since dereferencing its answer would be meaningless.
        ASSERT_TRUE(answer) << c.module << "." << c.method << ": " << answer.error().description();
        EXPECT_EQ(*answer, c.expected) << c.module << "." << c.method << " " << foundation::writeJson(c.arguments);
    }
    // Synchronous exports never go through the callback path.
    EXPECT_TRUE(channel->callbackAnswers().empty());
}

TEST_F(PageModuleCallTest, AsynchronousAnswerArrivesThroughTheCallbackAfterTheCall)
{
    // The second argument is the callback id; an asynchronous export returns a null value to the
    // caller.
    auto answer = instance->callModuleMethod("echo", "fetch", { "k", "cb-1" });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, Value());
    // fetch invokes its callback before returning, yet the answer must only be delivered once the
    // loop runs.
    EXPECT_TRUE(channel->callbackAnswers().empty()) << "answered inside the call";

    loop.runUntilIdle();
    EXPECT_EQ(channel->callbackAnswers(),
        (std::vector<Answer> { { "cb-1", Value::dictionary({ { "key", "k" } }), false } }));
}

TEST_F(PageModuleCallTest, KeepAliveAnswersComeLaterAndStopAfterTheLastOne)
{
    // The callback id is given as the number 41 and is reported back as the string "41".
    ASSERT_TRUE(instance->callModuleMethod("echo", "watch", { 2, 41 }));
    loop.runUntilIdle();
    EXPECT_TRUE(channel->callbackAnswers().empty());

    // watch(2, …) posts answers 1 to 4 at 1 to 4 seconds, keep-alive for the first two, so one
    // second delivers only answer 1.
    loop.advance(1);
    EXPECT_EQ(channel->callbackAnswers(), (std::vector<Answer> { { "41", 1, true } }));

    // The module answers once more after its last answer; the page hears nothing of it.
    loop.advance(10);
    // Answers 2 and 3 arrive; answer 3 is the first without keep-alive, so answer 4 at four
    // seconds is dropped.
    EXPECT_EQ(channel->callbackAnswers(), (std::vector<Answer> { { "41", 1, true }, { "41", 2, true }, { "41", 3, false } }));
}

// With no callback id the method receives a null callback, so fetch's guard skips answering.
TEST_F(PageModuleCallTest, WithoutACallbackIdTheMethodGetsNone)
{
    ASSERT_TRUE(instance->callModuleMethod("echo", "fetch", { "k" }));
    loop.runUntilIdle();
    EXPECT_TRUE(channel->callbackAnswers().empty());
}

// A call that must fail, and the framework error code it must fail with.
struct FailureCase {
    char const* module;
    char const* method;
    Value arguments;
    runtime::PageFrameworkErrorCode code;
};

TEST_F(PageModuleCallTest, FailuresAreDistinctErrors)
{
    // "ghost" is registered to a class that does not exist, so it fails at creation rather than as
    // unknown. A dictionary cannot serve as a callback id, and no script value converts to a
    // CGRect.
    FailureCase const cases[] = {
        { "nobody", "echo", Value::array({}), runtime::kPageUnknownModule },
        { "ghost", "echo", Value::array({}), runtime::kPageCreationFailed },
        { "echo", "unknown", Value::array({}), runtime::kPageUnknownMethod },
        // A method that exists but is not exported, and a selector name for a script name.
        { "echo", "secret", Value::array({}), runtime::kPageUnknownMethod },
        { "echo", "quote:", Value::array({ "a" }), runtime::kPageUnknownMethod },
        // Exported, but the class has no such method.
        { "echo", "vanished", Value::array({}), runtime::kPageUnknownMethod },
        { "echo", "fetch", Value::array({ "k", Value::dictionary({}) }), runtime::kPageBadArgument },
        { "echo", "place", Value::array({ 1 }), runtime::kPageBadArgument },
        { "echo", "fail", Value::array({}), runtime::kPageMethodRaised },
    };
    for (auto const& c : cases) {
        auto answer = instance->callModuleMethod(c.module, c.method, c.arguments.asArray());
        ASSERT_FALSE(answer) << c.module << "." << c.method;
        EXPECT_EQ(answer.error().domain, runtime::kPageFrameworkErrorDomain);
        EXPECT_EQ(answer.error().code, c.code) << c.module << "." << c.method << ": " << answer.error().message;
    }
    auto echo = instance->moduleNamed("echo");
    ASSERT_TRUE(echo);
    // place only increments placed, so zero proves the bad-argument call never reached it.
    EXPECT_EQ(ref_cast<EchoModule>(*echo)->placed, 0) << "a method whose arguments cannot be converted ran";
}

TEST_F(PageModuleCallTest, AModuleIsMadeOnceAndKnowsItsInstance)
{
    auto first = instance->moduleNamed("echo");
    auto second = instance->moduleNamed("echo");
    ASSERT_TRUE(first && second);
    // Both lookups return the same object.
    EXPECT_EQ(first->get(), second->get());
    auto module = ref_cast<QNKavoModule>(*first);
    ASSERT_TRUE(module);
    // The module can reach back to the instance that created it.
    EXPECT_EQ(module->kavoInstance(), instance);
}

TEST_F(PageModuleCallTest, GlobalEventsCarryTheirDataArray)
{
    // announce fires the event during the call, but the channel only sees it after the loop runs.
    ASSERT_TRUE(instance->callModuleMethod("echo", "announce", { "onEnterRoom" }));
    EXPECT_TRUE(channel->globalEvents().empty());
    loop.runUntilIdle();
    // The event's array is wrapped in a dictionary under "data".
    EXPECT_EQ(channel->globalEvents(),
        (std::vector<GlobalEvent> { { "onEnterRoom", Value::dictionary({ { "data", Value::array({ 1, "two", true }) } }) } }));
}

TEST_F(PageModuleCallTest, GlobalEventsFiredOnOtherThreadsReachThePageOnTheMainLoopInOrder)
{
    // The lambda captures its own copy of this reference for use on the worker thread.
    auto module = ref_cast<EchoModule>(*instance->moduleNamed("echo"));
    std::thread worker([module] {
        for (int i = 0; i < 3; ++i)
            module->announce("tick" + std::to_string(i));
    });
    worker.join();
    // Drops the test's reference before the queued events are delivered on the main loop.
    module = nullptr;
    loop.runUntilIdle();
    ASSERT_EQ(channel->globalEvents().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(channel->globalEvents()[i].name, "tick" + std::to_string(i));
}

TEST_F(PageModuleCallTest, NothingReachesThePageAfterTheInstanceIsDestroyed)
{
    // Queues a keep-alive answer one second out and a global event, both pending when the instance
    // goes away.
    ASSERT_TRUE(instance->callModuleMethod("echo", "watch", { 1, "cb" }));
    ASSERT_TRUE(instance->callModuleMethod("echo", "announce", { "late" }));
    instance->destroyInstance();
    // Ten seconds is past every pending watch answer.
    loop.advance(10);
    EXPECT_TRUE(channel->callbackAnswers().empty());
    EXPECT_TRUE(channel->globalEvents().empty());

    // The fixture's destructor destroys this instance again after the test ends.
    auto answer = instance->callModuleMethod("echo", "echo", { 1 });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, runtime::kPageInstanceDestroyed);
}

}
}
