// Keys: one process-wide sequence shared by every bridge, and tables that stay whole when
// synchronous actions arrive on several threads at once.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "bridge/invocation/register_invocation_classes.h"
#include "platform/foundation/register_foundation_classes.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "platform/objc/send.h"

#include <set>
#include <thread>

namespace {

using foundation::Value;

std::string newObjectKey(TGInvocation& bridge, std::string const& frameID = {})
{
    auto answer = objc::send<Ref<foundation::NSData>>(&bridge, "__newObject:", TGMethod::create({ "InvocationProbe" }, frameID));
    auto value = objc::ref_cast<TMBSyncValue>(answer);
    return value && value->value() ? (*value->value())["value"].asString() : std::string();
}

// Made before any test of the process runs, so that they are the process's first keys whichever
// tests run and in whatever order.
struct FirstKeys : ::testing::Environment {
    void SetUp() override
    {
        foundation::registerFoundationClasses();
        bridge::registerInvocationClasses();
        registerInvocationProbes();
        first = newObjectKey(*objc::make<TGInvocation>());
        second = newObjectKey(*objc::make<TGInvocation>());
    }

    std::string first;
    std::string second;
};

FirstKeys* const firstKeys = static_cast<FirstKeys*>(::testing::AddGlobalTestEnvironment(new FirstKeys));

TEST(InvocationKeysTest, TheFirstKeyIsNative1AndASecondBridgeContinuesTheSequence)
{
    EXPECT_EQ(firstKeys->first, "native_1");
    EXPECT_EQ(firstKeys->second, "native_2");
}

TEST_F(InvocationTest, ActionsOnManyThreadsKeepEveryObjectUnderItsOwnKey)
{
    constexpr int threads = 8;
    constexpr int perThread = 100;
    auto plugin = bridge();
    std::string const frameID = app.mainFrame()->frameID();
    std::vector<std::vector<std::string>> keys(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                std::string key = newObjectKey(*plugin, frameID);
                keys[t].push_back(key);
                // Traffic on the same table: a call on the object and a release of an
                // earlier one of this thread.
                objc::send<Ref<foundation::NSData>>(plugin, "__exec:", TGMethod::create({ key, "count" }, frameID));
                if (i % 2)
                    objc::send<Ref<foundation::NSData>>(plugin, "__release:", TGMethod::create({ keys[t][i - 1] }, frameID));
            }
        });
    }
    for (auto& worker : workers)
        worker.join();

    std::set<std::string> distinct;
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) {
            distinct.insert(keys[t][i]);
            EXPECT_EQ(static_cast<bool>(plugin->objectForKey(keys[t][i])), i % 2 == 1) << keys[t][i];
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(threads * perThread));
}

}
