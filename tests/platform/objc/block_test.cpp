/*
 * Checks objc::Block, which wraps either a typed C++ lambda, whose type encoding is derived from
 * its signature, or a raw handler given an encoding string plus untyped return and argument
 * pointers. Both kinds are called through call<T>, which checks its arguments against the
 * encoding, or through invoke with prepared pointer arrays. Exceptions raised inside reach the
 * caller, and blocks and std::function values both pass to Probe's methods.
 */
#include "tests/platform/objc/test_classes.h"

#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <cstring>

namespace objc_test {
namespace {

TEST(Block, fromFunctionEncodesItsType)
{
    auto block = objc::Block::create([](Ref<NSObject> const&, bool flag) { return flag ? 1.5 : 0.0; });
    // The return type's code comes first, then "@?" for the block itself, then one code per
    // argument.
    EXPECT_EQ(block->signature().types(), "d@?@B");
    EXPECT_EQ(block->call<double>(Ref<NSObject>(), true), 1.5);
    EXPECT_TRUE(block->isKindOfClass(objc::Block::staticClass()));
    EXPECT_EQ(block->className(), "NSBlock");
}

TEST(Block, rawHandlerSeesTheArgumentsAfterTheBlock)
{
    std::vector<int> seen;
    // A raw block's args start at the first declared argument, args[0], unlike a method handler,
    // whose first argument is args[2].
    auto block = objc::Block::create("i@?iC", [&seen](void* ret, void** args) {
        seen.push_back(*static_cast<int*>(args[0]));
        seen.push_back(*static_cast<unsigned char*>(args[1]));
        *static_cast<int*>(ret) = -7;
    });
    ASSERT_TRUE(block);
    EXPECT_EQ(block->call<int>(40, static_cast<unsigned char>(200)), -7);

    int first = 1;
    unsigned char second = 2;
    void* args[] = { &first, &second };
    // invoke writes the result into ret; the buffer is larger and more aligned than the int the
    // handler writes.
    alignas(16) unsigned char ret[16] {};
    block->invoke(ret, args);
    int answered;
    std::memcpy(&answered, ret, sizeof answered);
    EXPECT_EQ(answered, -7);
    // The first two entries come from call<int>, the last two from the direct invoke.
    EXPECT_EQ(seen, (std::vector<int> { 40, 200, 1, 2 }));
}

TEST(Block, rawInvokeOfAFunctionBlock)
{
    auto block = objc::Block::create([](CGPoint p, long scale) { return CGPoint { p.x * scale, p.y * scale }; });
    CGPoint point { 1, 2 };
    long scale = 3;
    void* args[] = { &point, &scale };
    alignas(16) unsigned char ret[32] {};
    block->invoke(ret, args);
    CGPoint answered;
    std::memcpy(&answered, ret, sizeof answered);
    EXPECT_EQ(answered, (CGPoint { 3, 6 }));
}

TEST(Block, refusesBadEncodingsAndMismatchedCalls)
{
    // Raw creation answers null for an encoding whose first argument is not a block ("@:" is a
    // method's self and selector) and for one that does not parse. Calling a block that takes an
    // int with a double raises NSInvalidArgumentException.
    EXPECT_FALSE(objc::Block::create("v@:", [](void*, void**) { }));
    EXPECT_FALSE(objc::Block::create("v@?{", [](void*, void**) { }));
    auto block = objc::Block::create([](int) { });
    try {
        block->call(1.0);
        FAIL() << "no exception";
    } catch (objc::Exception const& e) {
        EXPECT_EQ(e.name(), "NSInvalidArgumentException");
    }
}

TEST(Block, exceptionsInsideReachTheCaller)
{
    auto typed = objc::Block::create([]() -> int { objc::raise("NSRangeException", "typed"); });
    auto raw = objc::Block::create("v@?", [](void*, void**) { objc::raise("NSRangeException", "raw"); });
    for (auto call : { std::function<void()>([&] { typed->call<int>(); }), std::function<void()>([&] { raw->call(); }),
             std::function<void()>([&] { raw->invoke(nullptr, nullptr); }) }) {
        EXPECT_THROW(call(), objc::Exception);
    }
}

TEST(Block, crossesMethodsAsBlockOrFunction)
{
    auto probe = Probe::make();
    EXPECT_EQ(objc::send<int>(probe, "callHandler:", std::function<int(int)>([](int x) { return x + 1; })), 21);
    // An empty std::function is passed as well, and callHandler: answers -1 for it.
    EXPECT_EQ(objc::send<int>(probe, "callHandler:", std::function<int(int)>()), -1);
    auto isOdd = objc::Block::create([](int x) { return x % 2 == 1; });
    EXPECT_TRUE(objc::send<bool>(probe, "callBlock:", isOdd));
    // After the call the test's own reference is the only one counted.
    EXPECT_EQ(isOdd->retainCount(), 1u);
}

}
}
