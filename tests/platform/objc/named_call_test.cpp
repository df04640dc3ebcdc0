/*
 * Checks named calls, which pair a class name and a selector with a C++ function type. Calling one
 * sends with exactly those types, and `found()` reports whether the class exists. Without the
 * class, the call answers a zero value. `refusalOf` explains why a call would be refused: a
 * missing class, a missing method, or types that differ from the method's.
 */
#include "tests/platform/objc/test_classes.h"

#include "platform/objc/named_call.h"

#include <gtest/gtest.h>

namespace objc_test {
namespace {

class NamedCalls : public ::testing::Test {
protected:
    // Registers Probe before any test in the suite uses the named calls.
    static void SetUpTestSuite() { registerTestClasses(); }
};

// These are `constexpr`, so only the names are stored here; the class is looked up when the call
// is used.
constexpr objc::NamedClassCall<int()> kAnswer { "Probe", "answer" };
constexpr objc::NamedClassCall<int()> kAnswerOfNoClass { "NoSuchProbe", "answer" };
constexpr objc::NamedInstanceCall<CGRect(CGPoint, float, double)> kMakeRect { "Probe", "makeRectAt:width:height:" };

TEST_F(NamedCalls, sendWithTheirTypesAndAnswerNoneWithoutTheClass)
{
    EXPECT_TRUE(kAnswer.found());
    EXPECT_EQ(kAnswer(), 42);
    EXPECT_FALSE(kAnswerOfNoClass.found());
    // With no such class, the call answers 0 instead of raising.
    EXPECT_EQ(kAnswerOfNoClass(), 0);

    auto probe = objc::make<Probe>();
    CGRect const made = kMakeRect(probe.get(), CGPoint { 1, 2 }, 3.0f, 4.0);
    EXPECT_EQ(made.origin.y, 2);
    EXPECT_EQ(made.size.width, 3);
    // A null receiver answers a zeroed `CGRect`.
    EXPECT_EQ(kMakeRect(nullptr, CGPoint {}, 3.0f, 4.0).size.width, 0);
}

TEST_F(NamedCalls, refusalsNameWhatTheClassLacks)
{
    struct Case {
        objc::NamedCall call;
        char const* refusal; // a part of it; null when the class takes the call
    };
    // Asking `answer` for a `long` while it is registered as `i@:` yields "has the types i@:, the
    // call q@:". Passing a double for the float width puts `dd` in the call's encoding.
    Case const cases[] = {
        { kAnswer.call(), nullptr },
        { kMakeRect.call(), nullptr },
        { kAnswerOfNoClass.call(), "no class NoSuchProbe for +[NoSuchProbe answer]" },
        // A class method is no instance method.
        { objc::NamedInstanceCall<int()>("Probe", "answer").call(), "no method -[Probe answer]" },
        { objc::NamedClassCall<int()>("Probe", "wobble").call(), "no method +[Probe wobble]" },
        { objc::NamedClassCall<long()>("Probe", "answer").call(), "+[Probe answer] has the types i@:, the call q@:" },
        { objc::NamedInstanceCall<CGRect(CGPoint, double, double)>("Probe", "makeRectAt:width:height:").call(),
            ", the call {CGRect={CGPoint=dd}{CGSize=dd}}@:{CGPoint=dd}dd" },
    };
    for (auto const& c : cases) {
        // Answers `nullopt` when the class would accept the call exactly as typed.
        auto const refusal = objc::refusalOf(c.call);
        if (!c.refusal) {
            EXPECT_EQ(refusal, std::nullopt) << c.call.selector;
            continue;
        }
        ASSERT_TRUE(refusal) << c.call.selector;
        EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
}

}
}
