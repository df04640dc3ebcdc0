// A script implements a protocol; native calls of its methods come back as callback events.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "bridge/invocation/js_implements.h"
#include "platform/objc/invocation.h"
#include "platform/objc/protocol.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"

#include <cstdint>

namespace {

using foundation::Value;

// The message a protocol callback carries: the selector name and its converted argument records.
Value call(char const* method, Value::Array arguments)
{
    return Value::dictionary({ { "method", method }, { "arguments", std::move(arguments) } });
}

class ProtocolTest : public InvocationTest {
protected:
    // Calls implements for ProbeDelegate with the given key, method names and callback id. A
    // missing answer becomes the string "undefined", which no expected record equals.
    Value implement(std::string const& key, Value::Array methods, std::string const& callbackId)
    {
        return sync("implements", { key, "ProbeDelegate", std::move(methods), callbackId }).value_or("undefined");
    }
};

TEST_F(ProtocolTest, ADynamicSendReachesTheScriptWithConvertedArguments)
{
    // probeUnlisted: is not a method of ProbeDelegate, yet implements still accepts it.
    EXPECT_EQ(implement("delegate", { "probe:changedCount:enabled:ratio:", "probeDidFinish:", "probeUnlisted:" }, "cb"),
        objectRecord("JSImplements", "delegate"));
    auto delegate = kept<JSImplements>("delegate");
    ASSERT_TRUE(delegate);
    EXPECT_TRUE(delegate->conformsToProtocol(objc::protocolNamed("ProbeDelegate")));
    auto sender = objc::make<InvocationProbe>();

    // 5L, true and 0.25 fill the q, B and d parameters of the protocol's encoding.
    objc::send(delegate, "probe:changedCount:enabled:ratio:", Ref<NSObject>(sender), 5L, true, 0.25);
    objc::send(delegate, "probeDidFinish:", Ref<NSObject>());
    objc::send(delegate, "probeUnlisted:", Ref<NSObject>(sender)); // typed v@:@ when the protocol has no such method

    auto results = resultsFor("cb");
    ASSERT_EQ(results.size(), 3u);
    // Each result has status 1 and keeps its callback, which is how one callback id can receive
    // all three calls.
    for (auto const& result : results) {
        EXPECT_EQ(result.status(), 1);
        EXPECT_TRUE(result.keepCallback());
    }
    // The sender was converted to a kept object, so its key is read from the first argument
    // record.
    std::string senderKey = results[0].message()["arguments"][0]["value"].asString();
    EXPECT_EQ(results[0].message(), call("probe:changedCount:enabled:ratio:", {
        objectRecord("InvocationProbe", senderKey), record("basic", 5), record("basic", true), record("basic", 0.25) }));
    EXPECT_EQ(kept<NSObject>(senderKey), sender) << "the argument is kept for the script";
    // A null object argument arrives as an empty dictionary.
    EXPECT_EQ(results[1].message(), call("probeDidFinish:", { Value::Dictionary {} }));
    EXPECT_EQ(results[2].message()["method"], "probeUnlisted:");
}

TEST_F(ProtocolTest, EachTypeCodeConvertsAndAggregatesAndPointersGiveNothing)
{
    implement("codes", { "probeCodes:" }, "cb-codes");
    // Invokes probeCodes: on the implementing object, so arguments go by index. Indexes 0 and 1
    // are taken by self and the selector.
    auto invocation = objc::Invocation::forMethod(bridge()->objectForKey("codes").get(), "probeCodes:");
    ASSERT_TRUE(invocation);
    char const* text = "text";
    CGPoint point { 1, 2 };
    int target = 0;
    int* pointer = &target;
    objc::Class* cls = objc::classNamed("InvocationProbe");
    // From index 2 the values follow *cCsSiIlLQf{CGPoint=dd}^i#. That is a C string, signed and
    // unsigned 8, 16 and 32-bit integers, l and L, Q, f, a CGPoint, an int pointer and a class.
    invocation->setArgument(&text, 2);
    invocation->setArgumentValue<std::int8_t>(-1, 3);
    invocation->setArgumentValue<std::uint8_t>(255, 4);
    invocation->setArgumentValue<std::int16_t>(-2, 5);
    invocation->setArgumentValue<std::uint16_t>(65535, 6);
    invocation->setArgumentValue<std::int32_t>(-3, 7);
    invocation->setArgumentValue<std::uint32_t>(4294967295u, 8);
    // l and L get 32-bit values, the same width the probe signatures use for them.
    invocation->setArgumentValue<std::int32_t>(-4, 9);
    invocation->setArgumentValue<std::uint32_t>(4294967294u, 10);
    invocation->setArgumentValue<std::uint64_t>(UINT64_MAX, 11);
    invocation->setArgumentValue(1.5f, 12);
    invocation->setArgumentValue(point, 13);
    invocation->setArgument(&pointer, 14);
    invocation->setArgument(&cls, 15);

    invocation->invoke();

    auto results = resultsFor("cb-codes");
    ASSERT_EQ(results.size(), 1u);
    // Of the 14 arguments, 12 come back, because the CGPoint and the pointer are dropped. The
    // class, at invocation index 15, therefore sits at message index 11.
    std::string classKey = results[0].message()["arguments"][11]["value"].asString();
    EXPECT_EQ(results[0].message(), call("probeCodes:", {
        record("basic", "text"), record("basic", -1), record("basic", 255), record("basic", -2), record("basic", 65535),
        record("basic", -3), record("basic", 4294967295u), record("basic", -4), record("basic", 4294967294u),
        record("basic", UINT64_MAX), record("basic", 1.5), objectRecord("InvocationProbe", classKey) }));
    // The class is kept under that key like any object.
    EXPECT_EQ(kept<NSObject>(classKey), cls);
}

TEST_F(ProtocolTest, AMethodAddedToASharedClassAnswersOnlyForTheBoundInstance)
{
    // Two instances of one class. Only bound is kept under a key and given a binding by
    // implements.
    auto bound = objc::make<ProbeSharedView>();
    auto unbound = objc::make<ProbeSharedView>();
    std::string key = keep(bound);

    EXPECT_EQ(implement(key, { "probeDidFinish:" }, "cb-shared"), objectRecord("JSImplements", key));
    // implements changes the whole class, so unbound also responds to the method and conforms to
    // the protocol.
    ASSERT_TRUE(unbound->respondsToSelector("probeDidFinish:")) << "the whole class changed";
    EXPECT_TRUE(unbound->conformsToProtocol(objc::protocolNamed("ProbeDelegate")));

    objc::send(unbound, "probeDidFinish:", Ref<NSObject>());
    objc::send(bound, "probeDidFinish:", Ref<NSObject>());

    // Only the send to bound produces a result.
    EXPECT_EQ(resultsFor("cb-shared").size(), 1u) << "an instance without a binding does nothing";
}

TEST_F(ProtocolTest, EachObjectReportsToItsOwnCallback)
{
    implement("first", { "probeDidFinish:" }, "cb-first");
    implement("second", { "probeDidFinish:" }, "cb-second");
    // A second implements for "first" with another callback id does not replace the callback it
    // already has.
    implement("first", { "probeDidFinish:" }, "cb-again");

    objc::send(bridge()->objectForKey("second"), "probeDidFinish:", Ref<NSObject>());
    objc::send(bridge()->objectForKey("first"), "probeDidFinish:", Ref<NSObject>());
    objc::send(bridge()->objectForKey("first"), "probeDidFinish:", Ref<NSObject>());

    EXPECT_EQ(resultsFor("cb-first").size(), 2u);
    EXPECT_EQ(resultsFor("cb-second").size(), 1u);
    EXPECT_EQ(resultsFor("cb-again").size(), 0u) << "an object already kept keeps its callback";
}

TEST_F(ProtocolTest, CallsAfterTheBridgeIsGoneDoNothing)
{
    // A bridge made outside the app, with an empty frame id.
    auto standalone = objc::make<TGInvocation>();
    standalone->implements(TGMethod::create({ "lonely", "ProbeDelegate", Value::array({ "probeDidFinish:" }), "cb-lonely" }, ""));
    Ref<NSObject> lonely = standalone->objectForKey("lonely");
    ASSERT_TRUE(lonely);

    // Drops the test's reference to the bridge while the implementing object stays alive, then
    // calls the object's method.
    standalone = nullptr;
    objc::send(lonely, "probeDidFinish:", Ref<NSObject>());

    // Results are looked up under the empty frame id that the method was created with.
    EXPECT_TRUE(app.recorder().resultsFor("", "cb-lonely").empty());
}

}
