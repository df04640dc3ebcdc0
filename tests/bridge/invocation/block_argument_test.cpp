// A block passed as an argument reports each native call to the script's callback id.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "platform/foundation/ns_null.h"

#include <array>
#include <cstddef>

namespace {

using foundation::Value;

// Wraps a plain value in the record a block callback reports for a non-object argument.
Value base(Value value)
{
    return Value::dictionary({ { "type", "base" }, { "value", std::move(value) } });
}

class BlockArgumentTest : public InvocationTest {
protected:
    Ref<InvocationProbe> probe = objc::make<InvocationProbe>();
    std::string probeKey = keep(probe);

    // The record's type carries the block's type code and its value the callback id. The result is
    // the block the probe received, or null when none could be made.
    Ref<objc::Block> passBlock(std::string const& type, std::string const& callbackId)
    {
        sync("__exec", { probeKey, "takeBlock:", Value::Array { record(type, callbackId) } });
        return probe->receivedBlock;
    }
};

TEST_F(BlockArgumentTest, EachCallReportsItsArguments)
{
    auto block = passBlock("@block(@BL)", "cb-block");
    ASSERT_TRUE(block);
    auto item = objc::make<InvocationProbe>();

    // Each call sends one result to the callback, and each result keeps the callback alive for
    // later calls.
    block->call<void>(Ref<NSObject>(item), true, 7UL);
    block->call<void>(Ref<NSObject>(), false, 8UL);

    auto results = resultsFor("cb-block");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].keepCallback());
    EXPECT_TRUE(results[1].keepCallback());
    // Object arguments are kept under new keys, which are read back from the messages.
    std::string itemKey = results[0].message()[0]["value"].asString();
    std::string nilKey = results[1].message()[0]["value"].asString();
    EXPECT_EQ(results[0].message(), Value::array({ objectRecord("InvocationProbe", itemKey), base(true), base(7) }));
    // A nil object is reported with an empty class name.
    EXPECT_EQ(results[1].message(), Value::array({ objectRecord("", nilKey), base(false), base(8) }));
    EXPECT_EQ(kept<NSObject>(itemKey), item);
    EXPECT_EQ(kept<NSObject>(nilKey), foundation::NSNull::null()) << "nil is kept as the null object";
}

TEST_F(BlockArgumentTest, PointersAndOtherCodesGiveNoElement)
{
    auto block = passBlock("@BLOCK(^B@d)", "cb-stop");
    ASSERT_TRUE(block);
    bool stop = false;
    bool* stopPointer = &stop;
    NSObject* item = probe.get();
    double number = 1.5;
    // invoke takes a pointer to each argument's storage. Of a pointer, an object and a double,
    // only the object produces an element.
    std::array<void*, 3> args { &stopPointer, &item, &number };
    // 16 zero bytes receive the return value.
    std::array<std::byte, 16> returned {};

    block->invoke(returned.data(), args.data());

    auto results = resultsFor("cb-stop");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].message(), Value::array({ objectRecord("InvocationProbe", results[0].message()[0]["value"].asString()) }));
}

TEST_F(BlockArgumentTest, APlainBlockTakesNoArguments)
{
    auto block = passBlock("block", "cb-plain");
    ASSERT_TRUE(block);

    block->call<void>();

    auto results = resultsFor("cb-plain");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].message(), Value(Value::Array {}));
}

TEST_F(BlockArgumentTest, CodesThatMakeNoSignatureLeaveTheArgumentUnset)
{
    // A code that yields no signature gives no block.
    EXPECT_FALSE(passBlock("@block(@{)", "cb-bad"));
}

}
