// Calls of one method again and again, as pages make them in loops: each call gets its own
// arguments, also when it runs inside another call of the method or beside one on another
// thread, and nothing a call passed or got back is held once it is over.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "platform/objc/send.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <thread>

namespace {

using foundation::Value;

// Each test gets one probe kept under probeKey; takeObject sends it "__exec" with a single
// "object" argument record naming a kept key, and sync waits for the answer, so receivedObject can
// be read right after.
class RepeatedCallTest : public InvocationTest {
protected:
    Ref<InvocationProbe> probe = objc::make<InvocationProbe>();
    std::string probeKey = keep(probe);

    void takeObject(std::string const& key) { sync("__exec", { probeKey, "takeObject:", argumentRecords({ { "object", key } }) }); }
};

TEST_F(RepeatedCallTest, ACallInsideACallOfTheSameMethodGetsItsOwnArguments)
{
    auto outer = objc::make<InvocationProbe>();
    auto inner = objc::make<InvocationProbe>();
    std::string const outerKey = keep(outer), innerKey = keep(inner);
    Ref<NSObject> innerReceived;
    // The hook runs while the outer call is still in progress, so the takeObject inside it is a
    // second call of the same method nested in the first.
    probe->duringTakeObject = [&] {
        takeObject(innerKey);
        // Read right after the inner call returns and before the outer one goes on, so it holds
        // what the inner call received.
        innerReceived = probe->receivedObject;
    };

    takeObject(outerKey);

    EXPECT_EQ(innerReceived, inner);
    EXPECT_EQ(probe->receivedObject, outer) << "the outer call's argument survived the inner call";
    // The key used inside the nested call still resolves afterwards, and a repeated call with it
    // reaches the same object.
    takeObject(innerKey);
    EXPECT_EQ(probe->receivedObject, inner);
}

TEST_F(RepeatedCallTest, NothingACallPassedOrGotBackOutlivesIt)
{
    auto passed = objc::make<InvocationProbe>();
    Weak<InvocationProbe> passedWatch(passed);
    // The object is moved into keep, so the test holds no strong reference of its own; only the
    // store and anything the calls held on to can keep it alive.
    std::string const passedKey = keep(std::move(passed));
    takeObject(passedKey);
    std::string const childKey = keyOf(sync("__exec", { probeKey, "child" }));
    Weak<InvocationProbe> childWatch(kept<InvocationProbe>(childKey));
    // The child must be alive here, so its expiry at the end shows that the release freed it.
    ASSERT_TRUE(childWatch.lock());

    // The probe itself keeps the last argument it got, and clearing it leaves the bridge as the
    // only possible holder.
    probe->receivedObject = nullptr;
    sync("__release", { passedKey });
    sync("__release", { childKey });

    EXPECT_FALSE(passedWatch.lock());
    EXPECT_FALSE(childWatch.lock());
}

TEST_F(RepeatedCallTest, ThreadsCallingOneMethodAtOnceEachGetTheirOwnAnswers)
{
    // That makes 1600 calls of one method at once.
    constexpr int threads = 8;
    constexpr int perThread = 200;
    auto plugin = bridge();
    std::string const frameID = app.mainFrame()->frameID();
    // One counter per thread, each written only by its own worker, so no counter is shared between
    // threads.
    std::vector<int> wrong(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // Thread t's call i passes t*1000 and i, so thread 3's call 17 must get 3017; with
                // i below 1000 no two calls share a sum, and an answer crossed over from another
                // call counts as wrong.
                auto records = argumentRecords({ { "number", t * 1000 }, { "number", i } });
                auto answer = objc::ref_cast<TMBSyncValue>(objc::send<Ref<foundation::NSData>>(plugin, "invoke:",
                    TGMethod::create({ "InvocationProbe", "sum:and:", std::move(records) }, frameID)));
                // A missing answer, an answer without a value and a wrong sum all count.
                if (!answer || !answer->value() || (*answer->value())["value"] != Value(t * 1000 + i))
                    ++wrong[t];
            }
        });
    }
    for (auto& worker : workers)
        worker.join();

    // Comparing the whole vector shows in a failure which threads got wrong answers.
    EXPECT_EQ(wrong, std::vector<int>(threads, 0));
}

}
