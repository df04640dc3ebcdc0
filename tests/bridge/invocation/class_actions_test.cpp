// Listing classes, making objects, and calling class and instance methods by name.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "platform/foundation/system_log.h"
#include "platform/objc/registry.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <algorithm>

namespace {

using foundation::Value;

// Matches by Value equality with the name as a string.
bool contains(Value const& list, std::string const& name)
{
    auto const& items = list.asArray();
    return std::find(items.begin(), items.end(), Value(name)) != items.end();
}

TEST_F(InvocationTest, ImportListsTheClassesOwnPublicMethods)
{
    // The underscore-prefixed method is added with a null IMP; it is only listed, never called,
    // and import must leave it out.
    objc::classNamed("InvocationProbe")->addMethod("_hidden", "v@:", objc::IMP(nullptr));

    auto listed = sync("import", { "InvocationProbe" });

    ASSERT_TRUE(listed && listed->isDictionary());
    Value const& instance = (*listed)["InstanceMethod"];
    EXPECT_TRUE(contains(instance, "takeObject:"));
    EXPECT_TRUE(contains(instance, "setTitle:"));
    EXPECT_FALSE(contains(instance, "_hidden"));
    EXPECT_FALSE(contains(instance, "init")) << "inherited methods are not listed";
    Value const& classMethods = (*listed)["ClassMethod"];
    EXPECT_TRUE(contains(classMethods, "probeWithTag:"));
    EXPECT_FALSE(contains(classMethods, "alloc"));
    // An unknown class gives an empty dictionary, not null.
    EXPECT_EQ(sync("import", { "NoSuchClass" }), Value(Value::Dictionary {}));
}

TEST_F(InvocationTest, InheritListRunsUpToTheRoot)
{
    // The chain runs from the class up to its root; an unknown class gives a null Value.
    EXPECT_EQ(sync("__inheritList", { "NSMutableArray" }), Value::array({ "NSMutableArray", "NSArray", "NSObject" }));
    EXPECT_EQ(sync("__inheritList", { "NoSuchClass" }), Value());
}

TEST_F(InvocationTest, NewObjectIsInitialisedAndNamedAsSent)
{
    auto answer = sync("__newObject", { "NSMutableArray" });

    // The record names the class as it was sent, while the kept object's run-time class is
    // __NSArrayM.
    EXPECT_EQ(answer, objectRecord("NSMutableArray", keyOf(answer))) << "not its run-time class";
    EXPECT_EQ(kept<NSObject>(keyOf(answer))->className(), "__NSArrayM");
    EXPECT_EQ(sync("__newObject", { "NoSuchClass" }), Value());
}

TEST_F(InvocationTest, InstanceKeepsAnUninitialisedObjectUnderTheScriptsKey)
{
    // __Instance answers nothing at all and keeps the object under the key the script chose; an
    // unknown class keeps nothing.
    EXPECT_EQ(sync("__Instance", { "my-probe", "InvocationProbe" }), std::nullopt);
    EXPECT_TRUE(kept<InvocationProbe>("my-probe"));

    EXPECT_EQ(sync("__Instance", { "nothing-here", "NoSuchClass" }), std::nullopt);
    EXPECT_FALSE(bridge()->objectForKey("nothing-here"));
}

TEST_F(InvocationTest, ClassMethodsTakeArgumentRecords)
{
    // Both action names must behave the same for every case below.
    for (char const* action : { "invoke", "__execStatic" }) {
        auto made = sync(action, { "InvocationProbe", "probeWithTag:", argumentRecords({ { "number", 9 } }) });
        ASSERT_EQ(made, objectRecord("InvocationProbe", keyOf(made))) << action;
        EXPECT_EQ(kept<InvocationProbe>(keyOf(made))->tag, 9);

        EXPECT_EQ(sync(action, { "InvocationProbe", "sum:and:", argumentRecords({ { "number", 2 }, { "number", 3 } }) }),
            record("basic", 5));
        EXPECT_EQ(sync(action, { "InvocationProbe", "noSuchMethod" }), Value()) << action;
        EXPECT_EQ(sync(action, { "NoSuchClass", "new" }), Value()) << action;
    }
}

TEST_F(InvocationTest, InstanceCallsAnswerNullOrNothingWhereTheyCannotCall)
{
    std::string key = keep(objc::make<InvocationProbe>());

    // The two failures answer differently: an unknown key gives null, an unknown method an empty
    // dictionary.
    EXPECT_EQ(sync("__exec", { "no such key", "count" }), Value());
    EXPECT_EQ(sync("__exec", { key, "noSuchMethod" }), Value(Value::Dictionary {}));
}

TEST_F(InvocationTest, AttributesGoThroughSetterAndGetter)
{
    auto probe = objc::make<InvocationProbe>();
    std::string key = keep(probe);

    // The setter answers null and the getter returns a "basic" record. An empty attribute name
    // gives an empty dictionary to both.
    EXPECT_EQ(sync("__vexaSetAttribute", { key, "title", argumentRecords({ { "string", "Hello" } }) }), Value());
    EXPECT_EQ(probe->title, "Hello");
    EXPECT_EQ(sync("__vexaGetAttribute", { key, "title" }), record("basic", "Hello"));
    EXPECT_EQ(sync("__vexaSetAttribute", { key, "", argumentRecords({ { "string", "x" } }) }), Value(Value::Dictionary {}))
        << "set: is answered by nobody";
    EXPECT_EQ(sync("__vexaGetAttribute", { key, "" }), Value(Value::Dictionary {}));
}

// Exceptions raised inside a call are caught at the action and never cross libffi frames.
TEST_F(InvocationTest, AnExceptionInACallBecomesTheActionsFailureAnswer)
{
    std::string key = keep(objc::make<InvocationProbe>());
    foundation::SystemLog::clear();

    // __exec and __execStatic answer null when the call throws, but invoke answers nothing.
    EXPECT_EQ(sync("__exec", { key, "fail" }), Value());
    EXPECT_EQ(sync("__execStatic", { "InvocationProbe", "failClass" }), Value());
    EXPECT_EQ(sync("invoke", { "InvocationProbe", "failClass" }), std::nullopt);

    auto lines = foundation::SystemLog::lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto const& line) {
        return line.category == "TGInvocation" && line.text.find("the probe fails") != std::string::npos;
    })) << "the instance call logs what it caught";
}

TEST_F(InvocationTest, TheOtherActionsAnswerNullOrNothing)
{
    // These actions answer the same fixed values whatever their arguments.
    EXPECT_EQ(sync("__execCFunction", { "anything", argumentRecords({ { "number", 1 }, { "string", "s" }, { "null", 0 } }) }),
        Value());
    EXPECT_EQ(sync("__loadDylib", { "libz.so" }), Value());
    EXPECT_EQ(sync("setAttribute", { "a", "b" }), std::nullopt);
    EXPECT_EQ(sync("getAttribute", { "a" }), std::nullopt);
}

TEST_F(InvocationTest, OnIOS7AnAlertViewIsShownFromTheMainQueue)
{
    auto alert = objc::make<UIAlertViewProbe>();
    std::string key = keep(alert);
    // With system version 1, show is queued: the answer 0 arrives first, and runUntilIdle runs the
    // queued call.
    JTDeviceOSInfo::setSystemVersion(1);

    auto answer = sync("__exec", { key, "show" });

    EXPECT_EQ(answer, record("basic", 0)) << "answered before it ran";
    app.runUntilIdle();
    EXPECT_EQ(alert->shown, 1);
    // Resetting before the second call takes the path that shows the alert at once and answers 2.
    JTDeviceOSInfo::reset();

    EXPECT_EQ(sync("__exec", { key, "show" }), record("basic", 2)) << "later systems show it at once";
}

class GateTest : public InvocationTest {
protected:
    // Every test here starts with setDrovel(true) on the app, which turns on the gate the test
    // below checks.
    void SetUp() override { app.app()->setDrovel(true); }
};

TEST_F(GateTest, AStreamedAppServesOnlyPagesLoadedFromFiles)
{
    // A window frame without a page loaded from a file: the gated actions answer null and keep
    // nothing, while setAttribute still answers nothing.
    auto bare = app.app()->appWindow()->createFrame("bare", TMBCoreAppFrameKindWindow);
    ASSERT_TRUE(bare);
    auto kept = bridge(bare.get())->keepObject(objc::make<InvocationProbe>());

    EXPECT_EQ(sync("__newObject", { "InvocationProbe" }, bare.get()), Value()) << "a window without a file page";
    EXPECT_EQ(sync("__exec", { kept, "count" }, bare.get()), Value());
    EXPECT_FALSE(bridge(bare.get())->objectForKey(kept)) << "nothing is kept either";
    EXPECT_EQ(sync("setAttribute", {}, bare.get()), std::nullopt) << "not gated";

    // The same action in the default frame succeeds, because its launch page is loaded from a
    // file.
    auto answer = sync("__newObject", { "InvocationProbe" });
    EXPECT_EQ(answer, objectRecord("InvocationProbe", keyOf(answer))) << "the launch page is a file";
}

}
