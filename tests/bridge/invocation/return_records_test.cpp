// What scripts receive for what a call answers: the return-value records.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "bridge/invocation/tg_struct.h"

#include <cstdint>
#include <cstring>

namespace {

using foundation::Value;

// One case: the probe selector to call and the value its "basic" record must carry.
struct BasicCase {
    char const* selector;
    Value answered;
};

// Lets gtest print a case by its selector.
void PrintTo(BasicCase const& c, std::ostream* out) { *out << c.selector; }

class BasicReturnTest : public InvocationTest, public ::testing::WithParamInterface<BasicCase> { };

TEST_P(BasicReturnTest, AnswersABasicRecord)
{
    // Each case calls a fresh probe under its own key.
    std::string key = keep(objc::make<InvocationProbe>());

    EXPECT_EQ(sync("__exec", { key, GetParam().selector }), record("basic", GetParam().answered));
}

// The name generator uses the selector as the test name, so every selector in this list has to be
// distinct.
INSTANTIATE_TEST_SUITE_P(Codes, BasicReturnTest, ::testing::Values(
    BasicCase { "name", "probe" },
    BasicCase { "cString", "text" },
    BasicCase { "count", 42 },
    BasicCase { "ratio", 0.5 },
    BasicCase { "flag", true },
    BasicCase { "small", -3 },
    BasicCase { "tiny", 200 },
    BasicCase { "big", UINT64_MAX },
    // Codes without a conversion of their own answer their first four bytes.
    BasicCase { "longValue", -7 },
    BasicCase { "pointerValue", 0x1234 }),
    [](auto const& info) { return std::string(info.param.selector); });

// An object answer is kept, and its record names the object's class and a key different from the
// receiver's.
TEST_F(InvocationTest, AnObjectReturnIsKeptUnderANewKey)
{
    std::string key = keep(objc::make<InvocationProbe>());

    auto answer = sync("__exec", { key, "child" });

    std::string childKey = keyOf(answer);
    EXPECT_EQ(answer, objectRecord("InvocationProbe", childKey));
    EXPECT_NE(childKey, key);
    EXPECT_TRUE(kept<InvocationProbe>(childKey));
}

TEST_F(InvocationTest, NilAndVoidAnswerNothingOrNull)
{
    std::string key = keep(objc::make<InvocationProbe>());

    // A nil object answer comes back as an empty dictionary, not as null.
    EXPECT_EQ(sync("__exec", { key, "nothing" }), Value(Value::Dictionary {})) << "nil";
    // value_or turns a missing answer into a string, so this check passes only when the throwing
    // call yields a present null.
    EXPECT_EQ(sync("__exec", { key, "fail" }).value_or("undefined"), Value()) << "an exception";
    EXPECT_EQ(sync("__exec", { key, "takeObject:" }), Value()) << "an instance method without a value";
    // A class method called with no argument list sums two zeros, answering a basic 0.
    EXPECT_EQ(sync("invoke", { "InvocationProbe", "sum:and:" }), record("basic", 0)) << "unset arguments are zero";
}

TEST_F(InvocationTest, AStructureReturnIsKeptWithItsRealSize)
{
    std::string key = keep(objc::make<InvocationProbe>());

    auto answer = sync("__exec", { key, "sample" });

    // A structure answer is a "struct" record whose value is the key of the kept TGStruct.
    EXPECT_EQ(answer, record("struct", keyOf(answer)));
    auto structure = kept<TGStruct>(keyOf(answer));
    ASSERT_TRUE(structure);
    // The encoding lists a double then a char, nine bytes of fields that the double's alignment
    // pads out to sizeof(ProbeSample).
    EXPECT_EQ(structure->encoding(), "{ProbeSample=dc}");
    EXPECT_EQ(structure->size(), sizeof(ProbeSample)) << "tail padding included";
    ProbeSample copy;
    // The kept bytes are laid out as a ProbeSample, so a raw copy reads its fields back.
    std::memcpy(&copy, structure->ptr(), sizeof copy);
    EXPECT_EQ(copy.weight, 2.5);
    EXPECT_EQ(copy.grade, 'A');
}

// A class, a class-method selector, and the class name the object record must show.
struct ClusterCase {
    char const* className;
    char const* selector;
    char const* answeredClass;
};

void PrintTo(ClusterCase const& c, std::ostream* out) { *out << c.className << ' ' << c.selector; }

class ClusterReturnTest : public InvocationTest, public ::testing::WithParamInterface<ClusterCase> { };

TEST_P(ClusterReturnTest, NamesTheClusterByItsPublicClass)
{
    auto const& c = GetParam();

    // All cases share one argument list holding a single string record.
    auto answer = sync("invoke", { c.className, c.selector, Value::Array { record("string", "element") } });

    EXPECT_EQ(answer, objectRecord(c.answeredClass, keyOf(answer)));
}

// Each test name joins the class, the selector's first letter and the case index; the index keeps
// the two NSArray cases, both with selectors starting with "a", apart.
INSTANTIATE_TEST_SUITE_P(Classes, ClusterReturnTest, ::testing::Values(
    ClusterCase { "NSMutableArray", "array", "NSMutableArray" },
    ClusterCase { "NSArray", "array", "NSArray" },
    ClusterCase { "NSDictionary", "dictionary", "NSDictionary" },
    ClusterCase { "NSMutableDictionary", "dictionary", "NSMutableDictionary" },
    ClusterCase { "NSData", "data", "NSData" },
    ClusterCase { "NSMutableData", "data", "NSMutableData" },
    ClusterCase { "NSUUID", "UUID", "NSUUID" },
    ClusterCase { "UIPasteboard", "generalPasteboard", "UIPasteboard" },
    // Not in the map: the run-time name stands.
    ClusterCase { "NSArray", "arrayWithObject:", "__NSArrayI" }),
    [](auto const& info) { return std::string(info.param.className) + "_" + info.param.selector[0] + std::to_string(info.index); });

// fixClassName maps concrete class-cluster names to their public class and hands any other name
// back unchanged, the empty one included.
TEST(FixClassNameTest, MapsEachClusterMemberAndPassesOtherNames)
{
    struct Pair {
        char const* concrete;
        char const* answered;
    };
    for (auto [concrete, answered] : { Pair { "__NSArrayM", "NSMutableArray" }, Pair { "__NSArray0", "NSArray" },
             Pair { "__NSDictionary0", "NSDictionary" }, Pair { "__NSDictionaryM", "NSMutableDictionary" },
             Pair { "_NSZeroData", "NSData" }, Pair { "NSConcreteMutableData", "NSMutableData" },
             Pair { "_UIConcretePasteboard", "UIPasteboard" }, Pair { "__NSConcreteUUID", "NSUUID" },
             Pair { "__NSArrayI", "__NSArrayI" }, Pair { "UIView", "UIView" }, Pair { "", "" } })
        EXPECT_EQ(TGInvocation::fixClassName(concrete), answered) << concrete;
}

}
