// Methods added at run time for a protocol receive their arguments from send and from an
// Invocation, the way a delegate implemented by a script would.

#include "tests/platform/objc/test_classes.h"

#include "platform/objc/invocation.h"
#include "platform/objc/protocol.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <cstring>

namespace objc_test {
namespace {

// A class of its own so that added methods do not leak into other tests' classes.
class Listener : public NSObject {
    OBJC_CLASS(Listener, NSObject)
public:
    Listener() = default;
};

// What `record` saw on the last call: the selector, the receiver, the first argument, and the flag
// and count of the change method.
struct Received {
    objc::Sel sel;
    NSObject* self { nullptr };
    Ref<NSObject> sender;
    bool flag { false };
    long count { 0 };
    CGSize size {};
};

class ProtocolMethods : public ::testing::Test {
protected:
    // Created and registered on the first call through the static initializer; later calls answer
    // the same pointer. The two flags on each entry decide which `methodDescription` query finds
    // it. For example, `listener:didChange:count:` is found only with `(false, true)`, and
    // `shared` only with `(true, false)`.
    static objc::Protocol* delegateProtocol()
    {
        static auto* protocol = [] {
            auto* p = objc::Protocol::create("ListenerDelegate",
                {
                    { "listener:didChange:count:", "v@:@Bq", false, true },
                    { "listener:sizeFor:", "{CGSize=dd}@:@d", true, true },
                    { "shared", "@@:", true, false },
                });
            objc::registerProtocol(p);
            return p;
        }();
        return protocol;
    }

    // Adds the protocol to Listener, and adds each instance method with the types the protocol
    // declares, all sharing `record`. Each name is tried with `(false, true)` and then `(true,
    // true)`, because the two methods are of different kinds.
    static void SetUpTestSuite()
    {
        auto* protocol = delegateProtocol();
        auto* cls = Listener::staticClass();
        cls->addProtocol(protocol);
        for (char const* name : { "listener:didChange:count:", "listener:sizeFor:" }) {
            auto description = protocol->methodDescription(name, false, true);
            if (!description)
                description = protocol->methodDescription(name, true, true);
            ASSERT_TRUE(description) << name;
            cls->addMethod(description->selector, description->types, &record);
        }
    }

    // Tells the methods apart by argument count. Five (self, `_cmd`, sender, flag, count) is the
    // change method. Anything else is `listener:sizeFor:`, whose double `side` answers `{side,
    // 2*side}`, so 1.5 gives `{1.5, 3}`. Each `args` entry points at its argument's value.
    static void record(NSObject* self, objc::Sel sel, objc::MethodSignature const& signature, void* ret, void** args)
    {
        last.sel = sel;
        last.self = self;
        last.sender = *static_cast<NSObject**>(args[2]);
        if (signature.numberOfArguments() == 5) {
            last.flag = *static_cast<bool*>(args[3]);
            last.count = *static_cast<long*>(args[4]);
        } else {
            double side = *static_cast<double*>(args[3]);
            CGSize size { side, side * 2 };
            std::memcpy(ret, &size, sizeof size);
        }
    }

    // `last` is static and shared by every test in the suite, so it is emptied before each one.
    void SetUp() override { last = {}; }

    static inline Received last;
    Ref<Listener> listener = objc::make<Listener>();
    Ref<Probe> sender = Probe::make();
};

TEST_F(ProtocolMethods, descriptionsAreFoundByKind)
{
    auto* protocol = objc::protocolNamed("ListenerDelegate");
    ASSERT_EQ(protocol, delegateProtocol());
    EXPECT_TRUE(protocol->methodDescription("listener:didChange:count:", false, true));
    EXPECT_FALSE(protocol->methodDescription("listener:didChange:count:", true, true));
    EXPECT_TRUE(protocol->methodDescription("shared", true, false));
    EXPECT_EQ(protocol->methodDescriptions(true, true).size(), 1u);
    EXPECT_TRUE(listener->conformsToProtocol(protocol));
}

TEST_F(ProtocolMethods, sendDeliversTheArguments)
{
    ASSERT_TRUE(listener->respondsToSelector("listener:didChange:count:"));
    // `true` and `12L` match the `B` and `q` in the method's types; a mismatched type would raise
    // "mismatched types".
    objc::send(listener, "listener:didChange:count:", Ref<NSObject>(sender), true, 12L);
    EXPECT_EQ(last.sel, objc::Sel("listener:didChange:count:"));
    EXPECT_EQ(last.self, listener.get());
    EXPECT_EQ(last.sender, sender);
    EXPECT_TRUE(last.flag);
    EXPECT_EQ(last.count, 12);

    EXPECT_EQ(objc::send<CGSize>(listener, "listener:sizeFor:", Ref<NSObject>(sender), 1.5), (CGSize { 1.5, 3 }));
}

TEST_F(ProtocolMethods, invocationDeliversTheArguments)
{
    // The invocation gets the target, the selector and the method's signature. Explicit arguments
    // start at index 2.
    auto invocation = objc::Invocation::forMethod(listener.get(), "listener:didChange:count:");
    ASSERT_TRUE(invocation);
    NSObject* raw = sender.get();
    // `setArgument` takes the address of the value, so an object argument is passed as a pointer
    // to its pointer.
    invocation->setArgument(&raw, 2);
    invocation->setArgumentValue(true, 3);
    invocation->setArgumentValue(-3L, 4);
    invocation->invoke();
    EXPECT_EQ(last.sender, sender);
    EXPECT_TRUE(last.flag);
    EXPECT_EQ(last.count, -3);
}

TEST(Invocation, retainedArgumentsOutliveTheirOwners)
{
    auto first = Probe::make();
    auto invocation = objc::Invocation::forMethod(first.get(), "echoObject:");
    ASSERT_TRUE(invocation);
    // Arguments are not retained until `retainArguments` is called.
    EXPECT_FALSE(invocation->argumentsRetained());
    // From here on, the target and object arguments set below are retained by the invocation, so
    // they outlive their inner scope.
    invocation->retainArguments();
    {
        auto target = Probe::make();
        auto argument = Probe::make();
        invocation->setTarget(target.get());
        NSObject* raw = argument.get();
        invocation->setArgument(&raw, 2);
    }
    invocation->invoke();
    auto result = invocation->returnObject();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isMemberOfClass(Probe::staticClass()));
    // Held by the invocation's argument, its return value and `result`.
    EXPECT_EQ(result->retainCount(), 3u);
}

TEST(Invocation, retainedCStringsAreCopied)
{
    auto* cls = Probe::staticClass();
    cls->addMethod("length:", "Q@:r*", [](NSObject*, objc::Sel, objc::MethodSignature const&, void* ret, void** args) {
        *static_cast<unsigned long*>(ret) = std::strlen(*static_cast<char const**>(args[2]));
    });
    auto probe = Probe::make();
    auto invocation = objc::Invocation::forMethod(probe.get(), "length:");
    ASSERT_TRUE(invocation);
    // With arguments retained, the C string is copied in. The copy still reads "transient text",
    // 14 characters, after `text` is destroyed.
    invocation->retainArguments();
    {
        std::string text = "transient text";
        char const* raw = text.c_str();
        invocation->setArgument(&raw, 2);
    }
    invocation->invoke();
    EXPECT_EQ(invocation->returnValueAs<unsigned long>(), 14u);
}

TEST(Invocation, aStructurePassedInMemoryStaysSetForTheNextCall)
{
    auto probe = Probe::make();
    auto invocation = objc::Invocation::forMethod(probe.get(), "echoRect:");
    ASSERT_TRUE(invocation);
    CGRect const rect { { 1, 2 }, { 3, 4 } };
    // The rect must still be in the invocation after the call and must be passed again by a second
    // `invoke`.
    invocation->setArgumentValue(rect, 2);

    invocation->invoke();
    EXPECT_EQ(invocation->returnValueAs<CGRect>(), rect);
    CGRect argument {};
    invocation->getArgument(&argument, 2);
    EXPECT_EQ(argument, rect);

    invocation->invoke();
    EXPECT_EQ(invocation->returnValueAs<CGRect>(), rect) << "the second call gets the same argument";
}

TEST(Invocation, aClearedInvocationHoldsNothingAndCallsLikeANewOne)
{
    auto probe = Probe::make();
    auto invocation = objc::Invocation::forMethod(probe.get(), "echoObject:");
    ASSERT_TRUE(invocation);
    invocation->retainArguments();
    // Watches the argument without owning it, to see whether the invocation keeps it alive.
    Weak<NSObject> watch;
    {
        auto argument = Probe::make();
        watch = argument;
        NSObject* raw = argument.get();
        invocation->setArgument(&raw, 2);
    }
    invocation->invoke();
    ASSERT_EQ(invocation->returnObject(), watch.lock());

    // Drops the retained argument and return value, turns retention off, and clears the target and
    // arguments.
    invocation->clear();

    EXPECT_FALSE(watch.lock()) << "neither the argument nor the returned object is held";
    EXPECT_FALSE(invocation->argumentsRetained());
    EXPECT_FALSE(invocation->returnObject());
    EXPECT_EQ(invocation->target(), nullptr);
    NSObject* argument = probe.get();
    invocation->getArgument(&argument, 2);
    EXPECT_EQ(argument, nullptr);

    invocation->setTarget(probe.get());
    invocation->setSelector("echoObject:");
    // After `clear` the argument slot is null, so `echoObject:` answers null.
    invocation->invoke();
    EXPECT_FALSE(invocation->returnObject());
}

TEST(Invocation, rejectsArgumentsOutOfRange)
{
    // `v@:i` has three arguments. Indices 0 and 1 are self and `_cmd`, and `setArgument` refuses
    // them. 3 is past the end, and a double does not fit the int at 2.
    objc::Invocation invocation(objc::MethodSignature::fromTypes("v@:i"));
    int value = 1;
    EXPECT_FALSE(invocation.setArgument(&value, 0));
    EXPECT_FALSE(invocation.setArgument(&value, 3));
    EXPECT_FALSE(invocation.setArgumentValue(1.0, 2));
    EXPECT_TRUE(invocation.setArgument(&value, 2));
    // `forMethod` answers nothing for a selector the target lacks or for a null target.
    EXPECT_FALSE(objc::Invocation::forMethod(Probe::make().get(), "fly"));
    EXPECT_FALSE(objc::Invocation::forMethod(nullptr, "sides"));
}

}
}

OBJC_DEFINE_CLASS(objc_test::Listener)
