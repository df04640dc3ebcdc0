// Every value type reaches a method through every path: send and Invocation, to a method
// generated from a C++ member and to one added at run time with a closure handler.

#include "tests/platform/objc/test_classes.h"

#include "platform/objc/invocation.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace objc_test {
namespace {

// For each value type under test, gives the name used in Probe's selectors, its type-encoding code
// and a sample. It is only declared, so using a type with no specialisation fails to compile.
template<class T>
struct Case;

// The samples sit near the limits or set high bits, so a value truncated or wrongly extended on
// the way would not compare equal.
#define ECHO_CASE(Type, Name, Code, Sample)                              \
    template<>                                                           \
    struct Case<Type> {                                                  \
        static constexpr char const* name = Name;                        \
        static constexpr char const* code = Code;                        \
        static Type sample() { return Sample; }                          \
    };

ECHO_CASE(char, "Char", "c", static_cast<char>(-100))
ECHO_CASE(unsigned char, "UnsignedChar", "C", 250)
ECHO_CASE(short, "Short", "s", std::numeric_limits<short>::min())
ECHO_CASE(unsigned short, "UnsignedShort", "S", 65000)
ECHO_CASE(int, "Int", "i", std::numeric_limits<int>::min() + 3)
ECHO_CASE(unsigned int, "UnsignedInt", "I", 0xfedcba98u)
ECHO_CASE(long, "Long", "q", std::numeric_limits<long>::min() + 5)
ECHO_CASE(unsigned long, "UnsignedLong", "Q", 0xfedcba9876543210ul)
ECHO_CASE(float, "Float", "f", -1.5e-3f)
ECHO_CASE(double, "Double", "d", 6.02214076e23)
ECHO_CASE(bool, "Bool", "B", true)
ECHO_CASE(CGPoint, "Point", "{CGPoint=dd}", (CGPoint { -1.25, 7.5 }))
ECHO_CASE(CGRect, "Rect", "{CGRect={CGPoint=dd}{CGSize=dd}}", (CGRect { { 1, 2 }, { 3, 4 } }))
ECHO_CASE(NSRange, "Range", "{_NSRange=QQ}", (NSRange { 9, 1ull << 40 }))
ECHO_CASE(CGAffineTransform, "Transform", "{CGAffineTransform=dddddd}", (CGAffineTransform { 1, 2, 3, 4, 5, 6 }))
#undef ECHO_CASE

// Copies its one argument into the return value, whatever its type.
void echoHandler(NSObject*, objc::Sel, objc::MethodSignature const& signature, void* ret, void** args)
{
    // args[0] and args[1] hold the receiver and selector, so the one declared argument is args[2].
    // The return type's size sets the bytes to copy, which fits because the argument and return
    // share a type.
    std::memcpy(ret, args[2], signature.returnType().size);
}

template<class T>
class CallPaths : public ::testing::Test {
protected:
    // The return code, "@:" for self and selector, then the argument code; for int this gives
    // "i@:i".
    static std::string types() { return std::string(Case<T>::code) + "@:" + Case<T>::code; }
    // echo<Name>: names the method Probe defines from a C++ member; added<Name>: names the one
    // SetUp adds with echoHandler.
    static objc::Sel memberSel() { return objc::Sel(std::string("echo") + Case<T>::name + ":"); }
    static objc::Sel addedSel() { return objc::Sel(std::string("added") + Case<T>::name + ":"); }

    // Runs before every test of the type. A repeat add of a selector the class already owns is
    // refused, and its result is ignored here, so the first handler stays.
    void SetUp() override { Probe::staticClass()->addMethod(addedSel(), types(), objc::ClosureHandler(echoHandler)); }

    // Builds the call by hand: target, selector, then the sample at index 2. The result is read
    // into a value-initialised T.
    T invoke(objc::Sel sel)
    {
        objc::Invocation invocation(objc::MethodSignature::fromTypes(types()));
        invocation.setTarget(probe.get());
        invocation.setSelector(sel);
        T value = Case<T>::sample();
        EXPECT_TRUE(invocation.setArgument(&value, 2));
        invocation.invoke();
        T result {};
        invocation.getReturnValue(&result);
        return result;
    }

    Ref<Probe> probe = Probe::make();
};

using ValueTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, long,
    unsigned long, float, double, bool, CGPoint, CGRect, NSRange, CGAffineTransform>;
TYPED_TEST_SUITE(CallPaths, ValueTypes);

TYPED_TEST(CallPaths, encodesAsTheStandardCode)
{
    EXPECT_EQ(objc::encodingOf<TypeParam>(), Case<TypeParam>::code);
}

TYPED_TEST(CallPaths, sendReachesMemberAndAddedMethods)
{
    auto value = Case<TypeParam>::sample();
    EXPECT_EQ(objc::send<TypeParam>(this->probe, this->memberSel(), value), value);
    EXPECT_EQ(objc::send<TypeParam>(this->probe, this->addedSel(), value), value);
}

TYPED_TEST(CallPaths, invocationReachesMemberAndAddedMethods)
{
    auto value = Case<TypeParam>::sample();
    EXPECT_EQ(this->invoke(this->memberSel()), value);
    EXPECT_EQ(this->invoke(this->addedSel()), value);
}

// Narrow integers come back from a closure extended like a compiled function's result.
TYPED_TEST(CallPaths, addedMethodIsCallableAsPlainFunction)
{
    auto* method = Probe::staticClass()->instanceMethod(this->addedSel());
    ASSERT_NE(method, nullptr);
    using Entry = objc::AbiOf<TypeParam> (*)(NSObject*, objc::Sel, objc::AbiOf<TypeParam>);
    auto value = Case<TypeParam>::sample();
    // The method's imp is cast to a plain function of self, selector and the value as AbiOf<T>, so
    // a closure-built method must also answer a direct C call.
    EXPECT_EQ(reinterpret_cast<Entry>(method->imp())(this->probe.get(), this->addedSel(), value), value);
}

class MixedArguments : public ::testing::Test {
protected:
    // A double return, then self and selector, then int, double, CGPoint, float, long ("q") and
    // bool, so integer, floating and struct arguments interleave.
    static constexpr char const* mixTypes = "d@:id{CGPoint=dd}fqB";
    // A CGRect return built from a CGPoint, a float and a double.
    static constexpr char const* rectTypes = "{CGRect={CGPoint=dd}{CGSize=dd}}@:{CGPoint=dd}fd";

    static void SetUpTestSuite()
    {
        auto* cls = Probe::staticClass();
        // Reads args[2] to args[7] in declaration order and forwards them to Probe::mix, so the
        // added method must answer what the member method answers.
        cls->addMethod("addedMix:b:c:d:e:negate:", mixTypes,
            [](NSObject* self, objc::Sel, objc::MethodSignature const&, void* ret, void** args) {
                *static_cast<double*>(ret) = static_cast<Probe*>(self)->mix(*static_cast<int*>(args[2]),
                    *static_cast<double*>(args[3]), *static_cast<CGPoint*>(args[4]), *static_cast<float*>(args[5]),
                    *static_cast<long*>(args[6]), *static_cast<bool*>(args[7]));
            });
        cls->addMethod("addedRectAt:width:height:", rectTypes,
            [](NSObject*, objc::Sel, objc::MethodSignature const&, void* ret, void** args) {
                CGRect rect { *static_cast<CGPoint*>(args[2]),
                    { *static_cast<float*>(args[3]), *static_cast<double*>(args[4]) } };
                // The struct is copied whole into ret, whose size the signature's CGRect return
                // sets.
                std::memcpy(ret, &rect, sizeof rect);
            });
    }

    Ref<Probe> probe = Probe::make();
};

TEST_F(MixedArguments, sendPassesIntegersFloatsAndStructures)
{
    for (char const* sel : { "mix:b:c:d:e:negate:", "addedMix:b:c:d:e:negate:" }) {
        // Same arguments to both selectors, with negate true; the invocation test passes false and
        // expects 21.
        EXPECT_DOUBLE_EQ(objc::send<double>(probe, sel, 1, 2.5, CGPoint { 3, 4 }, 0.5f, 10L, true), -21.0) << sel;
    }
    for (char const* sel : { "makeRectAt:width:height:", "addedRectAt:width:height:" }) {
        EXPECT_EQ(objc::send<CGRect>(probe, sel, CGPoint { 1, 2 }, 3.5f, 4.25), (CGRect { { 1, 2 }, { 3.5, 4.25 } }))
            << sel;
    }
}

TEST_F(MixedArguments, invocationPassesIntegersFloatsAndStructures)
{
    for (char const* sel : { "mix:b:c:d:e:negate:", "addedMix:b:c:d:e:negate:" }) {
        objc::Invocation invocation(objc::MethodSignature::fromTypes(mixTypes));
        invocation.setTarget(probe.get());
        invocation.setSelector(sel);
        // Argument indices start at 2, after self and selector.
        EXPECT_TRUE(invocation.setArgumentValue(1, 2));
        EXPECT_TRUE(invocation.setArgumentValue(2.5, 3));
        EXPECT_TRUE(invocation.setArgumentValue(CGPoint { 3, 4 }, 4));
        EXPECT_TRUE(invocation.setArgumentValue(0.5f, 5));
        EXPECT_TRUE(invocation.setArgumentValue(10L, 6));
        EXPECT_TRUE(invocation.setArgumentValue(false, 7));
        invocation.invoke();
        EXPECT_DOUBLE_EQ(invocation.returnValueAs<double>(), 21.0) << sel;
    }
    for (char const* sel : { "makeRectAt:width:height:", "addedRectAt:width:height:" }) {
        objc::Invocation invocation(objc::MethodSignature::fromTypes(rectTypes));
        invocation.setTarget(probe.get());
        invocation.setSelector(sel);
        invocation.setArgumentValue(CGPoint { 1, 2 }, 2);
        invocation.setArgumentValue(3.5f, 3);
        invocation.setArgumentValue(4.25, 4);
        invocation.invoke();
        EXPECT_EQ(invocation.returnValueAs<CGRect>(), (CGRect { { 1, 2 }, { 3.5, 4.25 } })) << sel;
    }
}

// Arguments that were never set arrive as zero.
TEST_F(MixedArguments, unsetArgumentsAreZero)
{
    objc::Invocation invocation(objc::MethodSignature::fromTypes(rectTypes));
    invocation.setTarget(probe.get());
    invocation.setSelector("makeRectAt:width:height:");
    // Only index 4, the double height, is set. Origin and width arrive as zero, giving
    // {{0,0},{0,2}}.
    invocation.setArgumentValue(2.0, 4);
    invocation.invoke();
    EXPECT_EQ(invocation.returnValueAs<CGRect>(), (CGRect { { 0, 0 }, { 0, 2 } }));
}

}
}
