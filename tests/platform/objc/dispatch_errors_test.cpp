// Failures of a call reach the caller as objc::Exception, never through a C-ABI frame.

#include "tests/platform/objc/test_classes.h"

#include "platform/objc/invocation.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace objc_test {
namespace {

// Runs the call and returns the `objc::Exception` it throws. If nothing is thrown, it records a
// non-fatal failure and returns an empty exception, so the caller's checks fail instead of
// aborting. Exceptions of other types pass through.
template<class F>
objc::Exception caught(F&& call)
{
    try {
        call();
    } catch (objc::Exception const& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return objc::Exception("", "");
}

TEST(DispatchErrors, nilReceiverAnswersZero)
{
    NSObject* nil = nullptr;
    // Sends to a null receiver answer a zero value of the return type: 0, a zeroed `CGRect`, or a
    // null `Ref`.
    EXPECT_EQ(objc::send<int>(nil, "anything"), 0);
    EXPECT_EQ(objc::send<CGRect>(nil, "frame"), CGRect {});
    EXPECT_FALSE(objc::send<Ref<NSObject>>(Ref<Probe>(), "echoObject:", Ref<NSObject>()));

    // No target is ever set on this invocation, and it still answers a zero return value.
    objc::Invocation invocation(objc::MethodSignature::fromTypes("i@:"));
    invocation.setSelector("sides");
    invocation.invoke();
    EXPECT_EQ(invocation.returnValueAs<int>(), 0);
}

TEST(DispatchErrors, unrecognizedSelectorRaises)
{
    auto probe = Probe::make();
    // Probe registers no `fly`, so the send raises. The reason names the receiver's class and the
    // selector in `-[Class selector]` form.
    auto e = caught([&] { objc::send<int>(probe, "fly"); });
    EXPECT_EQ(e.name(), "NSInvalidArgumentException");
    EXPECT_NE(e.reason().find("unrecognized selector -[Probe fly]"), std::string::npos) << e.reason();

    // Sent to the class object, the reason uses the `+[Class selector]` form instead.
    auto classSend = caught([] { objc::send(Probe::staticClass(), "sides"); });
    EXPECT_NE(classSend.reason().find("+[Probe sides]"), std::string::npos) << classSend.reason();

    objc::Invocation invocation(objc::MethodSignature::fromTypes("v@:"));
    invocation.setTarget(probe.get());
    invocation.setSelector("fly");
    EXPECT_EQ(caught([&] { invocation.invoke(); }).name(), "NSInvalidArgumentException");
}

// The call's types must match the method's encoding exactly, so nothing is called with a
// wrong ABI.
TEST(DispatchErrors, mismatchedSignatureRaises)
{
    auto probe = Probe::make();
    struct Mismatch {
        char const* what;
        std::function<void()> call;
    };
    // Each call differs from Probe's registered method in one point. For example, `echoLong:`
    // receives the int 5, or `echoDouble:` is asked for an int result.
    Mismatch const cases[] = {
        { "int for long", [&] { objc::send<long>(probe, "echoLong:", 5); } },
        { "return type", [&] { objc::send<int>(probe, "echoDouble:", 1.0); } },
        { "float for double", [&] { objc::send<double>(probe, "echoDouble:", 1.0f); } },
        { "missing argument", [&] { objc::send<int>(probe, "echoInt:"); } },
        { "extra argument", [&] { objc::send<int>(probe, "sides", 1); } },
        { "struct for struct", [&] { objc::send<CGPoint>(probe, "echoRect:", CGPoint {}); } },
    };
    for (auto const& c : cases) {
        auto e = caught(c.call);
        EXPECT_EQ(e.name(), "NSInvalidArgumentException") << c.what;
        EXPECT_NE(e.reason().find("mismatched types"), std::string::npos) << c.what << ": " << e.reason();
    }

    // The signature says int where Probe's `echoLong:` was registered with a long, so `invoke`
    // raises as `send` does.
    objc::Invocation invocation(objc::MethodSignature::fromTypes("i@:i"));
    invocation.setTarget(probe.get());
    invocation.setSelector("echoLong:");
    EXPECT_EQ(caught([&] { invocation.invoke(); }).name(), "NSInvalidArgumentException");
}

// Qualifiers, offsets and class names in the method's encoding do not count as a mismatch.
TEST(DispatchErrors, encodingDetailsOutsideTheAbiAreIgnored)
{
    auto* cls = Probe::staticClass();
    // The encoding carries offsets, an `r` qualifier and a class name. With those removed it is
    // `@@:@`, the same as a send passing a `Ref<NSObject>`.
    cls->addMethod("annotated:", "@24@0:8r@\"NSString\"16",
        [](NSObject*, objc::Sel, objc::MethodSignature const&, void* ret, void** args) {
            // Indices 0 and 1 of `args` are self and the selector, so `args[2]` points at the
            // first explicit argument.
            NSObject* object = *static_cast<NSObject**>(args[2]);
            object->retain();
            *static_cast<NSObject**>(ret) = object;
        });
    auto probe = Probe::make();
    EXPECT_EQ(objc::send<Ref<NSObject>>(probe, "annotated:", Ref<NSObject>(probe)), probe);
}

// One way to make Probe raise, with the exception name and exact reason the caller must receive.
struct Thrower {
    char const* what;
    std::function<void(Ref<Probe> const&)> call;
    char const* name;
    char const* reason;
};

TEST(DispatchErrors, exceptionsInMethodsReachTheCaller)
{
    // Raises from inside a closure method, so both `send` and `Invocation` must carry the
    // exception out to the caller.
    Probe::staticClass()->addMethod("raiseAdded", "i@:",
        [](NSObject*, objc::Sel, objc::MethodSignature const&, void*, void**) {
            objc::raise("NSInternalInconsistencyException", "closure gave up");
        });
    auto invoke = [](Ref<Probe> const& probe, char const* types, char const* sel) {
        objc::Invocation invocation(objc::MethodSignature::fromTypes(types));
        invocation.setTarget(probe.get());
        invocation.setSelector(sel);
        invocation.invoke();
    };
    // Covers member functions and an added closure, each through both `send` and `Invocation`.
    // `throwForeign` must arrive as `NSGenericException` with reason "disk on fire".
    Thrower const cases[] = {
        { "member via send", [](auto& p) { objc::send(p, "raiseRange"); }, "NSRangeException", "index 7 beyond bounds" },
        { "member via invoke", [&](auto& p) { invoke(p, "v@:", "raiseRange"); }, "NSRangeException",
            "index 7 beyond bounds" },
        { "foreign via send", [](auto& p) { objc::send<int>(p, "throwForeign"); }, "NSGenericException",
            "disk on fire" },
        { "closure via send", [](auto& p) { objc::send<int>(p, "raiseAdded"); }, "NSInternalInconsistencyException",
            "closure gave up" },
        { "closure via invoke", [&](auto& p) { invoke(p, "i@:", "raiseAdded"); }, "NSInternalInconsistencyException",
            "closure gave up" },
    };
    auto probe = Probe::make();
    for (auto const& c : cases) {
        auto e = caught([&] { c.call(probe); });
        EXPECT_EQ(e.name(), c.name) << c.what;
        EXPECT_EQ(e.reason(), c.reason) << c.what;
        // The parked exception is gone once rethrown.
        EXPECT_NO_THROW(objc::send<int>(probe, "sides")) << c.what;
    }
}

}
}
